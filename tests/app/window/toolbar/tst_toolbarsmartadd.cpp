// Smart Add against the stand-in: the service's draft, or the local split
// with a notice saying why, and the form opened either way.

#include "app/editing/draftpane.h"
#include "app/window/smartadd.h"
#include "model/graphemes.h"
#include "testenvironment.h"
#include "toolbartesting.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(orvella::testsupport::StandInReply)

namespace {

const QString unreachable = QString::fromUtf16(SmartAdd::unreachable);
const QString couldNotRun = QString::fromUtf16(SmartAdd::couldNotRun);

} // namespace

class TestToolbarSmartAdd : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;
    // Used by the tests that call SmartAdd::run without a window, and rebuilt by init so that no
    // draft or notice carries over from one data row to the next.
    std::unique_ptr<MainWindowState> state;

    // Runs Smart Add to its end and checks what holds for every outcome: the busy flag is down
    // again and the form is open. Whether the flag was ever up is left in lastSawBusy, because
    // that differs between cases.
    void runWith(std::optional<QString> copied)
    {
        bool sawBusy = false;
        // Busy goes up and down again within the run, so reading it afterwards would show nothing;
        // the signal catches it in between. The lambda holds a reference to the local sawBusy
        // while the state outlives this call, hence the disconnect below.
        const auto watch = connect(state.get(), &MainWindowState::smartBusyChanged, this,
                                   [&] { sawBusy = sawBusy || state->smartBusy(); });
        finish(SmartAdd::run(*state, *fixture.clients, std::move(copied)));
        disconnect(watch);
        QVERIFY(!state->smartBusy());
        QVERIFY(state->draftOpen());
        lastSawBusy = sawBusy;
    }
    bool lastSawBusy = false;

private Q_SLOTS:
    void init()
    {
        QVERIFY(fixture.prepare());
        fixture.signedInStore();
        state = std::make_unique<MainWindowState>();
    }
    // Also runs after a failed test, so the service comes back up here and not at the end of the
    // tests that took it down.
    void cleanup()
    {
        state.reset();
        // The closing refresh must reach the service, or its reads would
        // still be out when the session goes.
        fixture.service->setDown(false);
        fixture.finishWindow();
    }

    void drafted_data()
    {
        QTest::addColumn<QString>("copied");
        QTest::addColumn<bool>("serviceTruncates");
        QTest::addColumn<bool>("longNotice");
        QTest::addColumn<qsizetype>("sentCharacters");
        // 8 characters, one line break and 28 more make 37: the inner break is sent and counted.
        QTest::newRow("short") << u"Call Ana\nabout the 2026-12-24 flights"_s << false << false
                               << qsizetype(37);
        QTest::newRow("exactly 1000") << u"x"_s.repeated(1000) << false << false << qsizetype(1000);
        QTest::newRow("1001: first 1000 sent") << u"x"_s.repeated(1001) << false << true << qsizetype(1000);
        // Only 12 characters, far below the limit, so the notice here can come only from the
        // reply's truncated flag.
        QTest::newRow("service says it cut") << u"Pay the bill"_s << true << true << qsizetype(12);
    }

    void drafted()
    {
        QFETCH(QString, copied);
        QFETCH(bool, serviceTruncates);
        QFETCH(bool, longNotice);
        QFETCH(qsizetype, sentCharacters);
        if (serviceTruncates) {
            fixture.service->script(u"POST"_s, u"api/ai/smart-insert"_s,
                                    StandInScript::respond(StandInReply::json(
                                        QJsonObject {{u"ok"_s, true},
                                                     {u"truncated"_s, true},
                                                     {u"draft"_s,
                                                      QJsonObject {{u"title"_s, u"Pay the bill"_s},
                                                                   {u"section"_s, u"action"_s},
                                                                   {u"priority"_s, u"high"_s}}}})));
        }
        // The padding adds five characters that must be gone before the limit is applied.
        // Otherwise the row of exactly 1000 would count 1005, be cut and show the long-paste
        // notice.
        runWith(u"  \n"_s + copied + u"\n "_s);
        const auto sent = fixture.service->requestsTo(u"api/ai/smart-insert"_s);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(Graphemes::count(*sent.first().text(u"text"_s)), sentCharacters);
        QVERIFY(state->smartDraft());
        QVERIFY(!state->smartDraft()->title.isEmpty());
        QCOMPARE(state->smartNotice(),
                 longNotice ? std::optional(SmartAdd::longPasteNotice()) : std::nullopt);
        QVERIFY(lastSawBusy);
    }

    // A well-formed reply without a usable draft gets a notice that Smart Add did not run, and a
    // used-up allowance names its cap. An error status or a body that does not parse counts as
    // unreachable, the same as no service at all.
    void fallsBackToTheLocalSplit_data()
    {
        QTest::addColumn<StandInReply>("reply");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no allowance")
            << StandInReply::json(
                   QJsonObject {{u"ok"_s, false}, {u"reason"_s, u"no_allowance"_s}, {u"cap"_s, 30}})
            << u"All 30 Smart Adds used this month — pasted as it came. Resets on the 1st."_s;
        QTest::newRow("not configured")
            << StandInReply::json(QJsonObject {{u"ok"_s, false}, {u"reason"_s, u"not_configured"_s}})
            << couldNotRun;
        QTest::newRow("unknown reason")
            << StandInReply::json(QJsonObject {{u"ok"_s, false}, {u"reason"_s, u"weird"_s}}) << couldNotRun;
        // The reply says ok, but a title of blanks alone is no draft.
        QTest::newRow("blank draft title")
            << StandInReply::json(QJsonObject {{u"ok"_s, true},
                                               {u"draft"_s,
                                                QJsonObject {{u"title"_s, u" \n "_s},
                                                             {u"section"_s, u"note"_s},
                                                             {u"priority"_s, u"low"_s}}}})
            << couldNotRun;
        QTest::newRow("server error") << StandInReply::error(500, u"boom"_s) << unreachable;
        QTest::newRow("malformed reply") << StandInReply::text(200, "{not json") << unreachable;
        QTest::newRow("token refused") << StandInReply::error(401, u"bad token"_s) << unreachable;
    }

    // The local split fills the form; a refused token signs nobody out.
    void fallsBackToTheLocalSplit()
    {
        QFETCH(StandInReply, reply);
        QFETCH(QString, notice);
        fixture.service->script(u"POST"_s, u"api/ai/smart-insert"_s, StandInScript::respond(reply));
        runWith(u"Call Ana\r\nabout the flights"_s);
        // The "\r\n" counts as one break: nothing of it is left on the title or at the start of
        // the note. Section and priority are the local split's defaults.
        const SmartDraft expected {u"Call Ana"_s,   u"about the flights"_s, {}, {},
                                   Section::Action, Priority::Medium,       {}};
        QCOMPARE(state->smartDraft(), std::optional(expected));
        QCOMPARE(state->smartNotice(), std::optional(notice));
        QVERIFY(fixture.store->hasToken());
        QCOMPARE(fixture.store->lastError(), std::nullopt);
    }

    void unreachableService()
    {
        fixture.service->setDown(true);
        runWith(u"Book flights"_s);
        QCOMPARE(state->smartDraft()->title, u"Book flights"_s);
        QCOMPARE(state->smartNotice(), std::optional(unreachable));
    }

    void nothingCopied_data()
    {
        QTest::addColumn<std::optional<QString>>("copied");
        QTest::newRow("no text") << std::optional<QString>();
        QTest::newRow("blanks and line breaks") << std::optional(u" \n\t\r\n "_s);
    }

    // With nothing to send, no request goes out and busy never rises, yet the form still opens,
    // empty and with a notice. Blank text must behave as no text does.
    void nothingCopied()
    {
        QFETCH(std::optional<QString>, copied);
        runWith(copied);
        QVERIFY(!lastSawBusy);
        QVERIFY(fixture.service->requestsTo(u"api/ai/smart-insert"_s).isEmpty());
        QCOMPARE(state->smartDraft()->title, QString());
        QCOMPARE(state->smartNotice(), std::optional(QString::fromUtf16(SmartAdd::copyFirst)));
    }

    // A first line of 141 to 200 characters loses nothing in the form: its
    // tail leads the note.
    void longFirstLineKeepsItsTail()
    {
        fixture.service->setDown(true);
        // 139 families and one accented letter are 140 characters but 1114 UTF-16 code units, so a
        // limit counted in code units would cut far too early. With the space and the 24
        // characters of the tail, the line has 165.
        const QString head = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s.repeated(139) + u"e\u0301"_s;
        const QString tail = u"and the rest of the line"_s;
        runWith(head + u' ' + tail + u"\nSecond line"_s);
        const DraftSeed seed = DraftSeed::fromSmartDraft(*state->smartDraft(), state->smartNotice());
        QCOMPARE(seed.title, head);
        QCOMPARE(seed.note, tail + u"\nSecond line"_s);
        const SmartDraft withWho {
            u"T"_s, u"Details"_s, u"w"_s.repeated(85), {}, Section::Action, Priority::Medium, {}};
        const DraftSeed whoSeed = DraftSeed::fromSmartDraft(withWho, std::nullopt);
        // The same rule for the third field: of 85 letters 80 stay, and the other five go on a
        // line of their own before the details.
        QCOMPARE(whoSeed.source, u"w"_s.repeated(80));
        QCOMPARE(whoSeed.note, u"wwwww\nDetails"_s);
    }

    // The toolbar button reads the clipboard and opens the form in the column.
    void throughTheWindow()
    {
        MainWindow &window = fixture.openFullWindow();
        // The delay keeps the request open long enough to see the busy flag and the disabled
        // button right after the click.
        fixture.service->script(u"POST"_s, u"api/ai/smart-insert"_s, StandInScript::delayBy(300ms));
        QGuiApplication::clipboard()->setText(u"Renew passport\nbefore March"_s);
        window.toolbar()->smartAddButton()->click();
        QVERIFY(window.state().smartBusy());
        QVERIFY(!window.toolbar()->smartAddButton()->isEnabled());
        QTRY_VERIFY(!window.state().smartBusy());
        QCOMPARE(fixture.column->kind(), PaneContent::Kind::Draft);
        QVERIFY(fixture.column->draftPane());
        QCOMPARE(fixture.column->draftPane()->values().title, u"Renew passport"_s);
    }

    void keptOfCopied_data()
    {
        QTest::addColumn<QString>("copied");
        QTest::addColumn<QString>("kept");
        const qsizetype keep = SmartAdd::copiedKeep;
        // One visible character made of five code points, which take eight UTF-16 code units.
        const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
        QTest::newRow("short") << u"Call Ana"_s << u"Call Ana"_s;
        QTest::newRow("exactly the keep") << u"x"_s.repeated(keep) << u"x"_s.repeated(keep);
        QTest::newRow("one over") << u"x"_s.repeated(keep + 1) << u"x"_s.repeated(keep);
        // Five code units each: the cut counts characters, and splits none.
        QTest::newRow("families") << family.repeated(keep + 3) << family.repeated(keep);
        QTest::newRow("accents") << u"e\u0301"_s.repeated(keep + 1) << u"e\u0301"_s.repeated(keep);
    }

    void keptOfCopied()
    {
        QFETCH(QString, copied);
        QFETCH(QString, kept);
        QCOMPARE(SmartAdd::keptOfCopied(copied), kept);
    }

    // A copied file of megabytes: the service gets its first 1000
    // characters, the form opens with the long-paste notice, and the window
    // never handles more than the start of it.
    void megabytesOnTheClipboard()
    {
        MainWindow &window = fixture.openFullWindow();
        const QString copied = u"Renew passport before March. "_s.repeated(300000); // 8.7 M characters
        QGuiApplication::clipboard()->setText(copied);
        window.toolbar()->smartAddButton()->click();
        QTRY_VERIFY(!window.state().smartBusy());
        const auto sent = fixture.service->requestsTo(u"api/ai/smart-insert"_s);
        QCOMPARE(sent.size(), 1);
        // The text is plain ASCII, so code units and characters agree here. 34 repeats of 29
        // characters make 986, and the 14 left up to 1000 are "Renew passport".
        QCOMPARE(*sent.first().text(u"text"_s), copied.first(SmartInsert::maxInputChars).trimmed());
        QCOMPARE(window.state().smartNotice(), std::optional(SmartAdd::longPasteNotice()));
        QVERIFY(fixture.column->draftPane());
    }

    // The window closes while the service is still drafting.
    void windowClosedMidRequest()
    {
        MainWindow &window = fixture.openFullWindow();
        fixture.service->script(u"POST"_s, u"api/ai/smart-insert"_s, StandInScript::delayBy(300ms));
        QGuiApplication::clipboard()->setText(u"Renew passport"_s);
        window.toolbar()->smartAddButton()->click();
        QVERIFY(window.state().smartBusy());
        // Destroys the window and its state with the reply still pending, so `window` must not be
        // used below. The request may reach the service only after this, which is why the next
        // check waits.
        delete fixture.window;
        QTRY_VERIFY(!fixture.service->requestsTo(u"api/ai/smart-insert"_s).isEmpty());
        // Lets the delayed reply finish before cleanup ends the session.
        QVERIFY(requestsSettled(fixture));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
ORVELLA_TEST_MAIN(TestToolbarSmartAdd)
#include "tst_toolbarsmartadd.moc"

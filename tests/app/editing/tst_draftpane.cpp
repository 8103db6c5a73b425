// The new-task form over a store on the stand-in service: what Add sends and
// when it sends nothing, its one guard against a second add, the limits from
// the first edit on, and an add that outlives the form.

#include "app/editing/draftpane.h"
#include "app/editing/plaintextfield.h"
#include "editingtesting.h"
#include "kit/controls/segmentedcontrol.h"
#include "kit/pickers/duedaterow.h"
#include "model/graphemes.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestDraftPane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One fixture serves the whole class, so the counters are set back for each test.
    // addingWhenDone goes back to true, so that a done callback which never ran can't pass for one
    // that found the form idle.
    void init()
    {
        QVERIFY(fixture.startWindow());
        fixture.makeStore();
        finish(fixture.store->refresh());
        done = 0;
        cancelled = 0;
        addingWhenDone = true;
    }

    // The form goes first, while the store and the window it was built on still stand. Scripts are
    // dropped too, or a delay left by one test would shape the answers of the next.
    void cleanup()
    {
        pane.reset();
        fixture.service->clearScripts();
        fixture.stopWindow();
    }

    void addSendsTheFormAndTellsTheHost()
    {
        DraftSeed seed = DraftSeed::blank(u"Book the venue"_s, Priority::High);
        seed.links = {link(u"Venues"_s, u"https://example.com/venues"_s)};
        DraftPane &form = open(seed);
        QTest::keyClicks(child<QLineEdit>("who"), u"Dana"_s);
        child<DueDateRow>("due")->setDue(QDate(2026, 3, 20));
        auto *section = child<SegmentedControl>("section");
        QTest::mouseClick(section, Qt::LeftButton, {}, QPoint(section->width() / 2, section->height() / 2));
        QTest::keyClicks(child<PlainTextField>("note"), u"Ask for two quotes"_s);

        QTest::mouseClick(child<QPushButton>("add"), Qt::LeftButton);
        // Checked without waiting: the add has to count as running from the click itself, not from
        // the service's answer.
        QVERIFY(form.isAdding());
        QVERIFY(!child<QPushButton>("add")->isEnabled());
        // The store shows the item at once, under a local id.
        QCOMPARE(fixture.store->document().items.size(), 1);
        QVERIFY(fixture.store->document().items.first().id().startsWith(u"local-"_s));

        QTRY_COMPARE(done, 1);
        // The done callback noted isAdding() while it ran. False here means the form had already
        // ended its add before it told the host.
        QVERIFY(!addingWhenDone);
        QVERIFY(!form.isAdding());
        const QList<RecordedRequest> adds = callsOf(*fixture.service, u"addItem"_s);
        QCOMPARE(adds.size(), 1);
        const QJsonObject item = adds.first().args().at(0).toObject();
        QCOMPARE(item.value(u"title"_s).toString(), u"Book the venue"_s);
        QCOMPARE(item.value(u"source"_s).toString(), u"Dana"_s);
        QCOMPARE(item.value(u"note"_s).toString(), u"Ask for two quotes"_s);
        QCOMPARE(item.value(u"due"_s).toString(), u"2026-03-20"_s);
        QCOMPARE(item.value(u"priority"_s).toString(), u"high"_s);
        QCOMPARE(item.value(u"section"_s).toString(), u"waiting"_s);
        QCOMPARE(item.value(u"links"_s).toArray().size(), 1);
        QCOMPARE(cancelled, 0);
    }

    void whatIsTrimmedAndWhatIsNot_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("sentTitle");
        QTest::addColumn<QJsonValue>("sentWho");
        QTest::addColumn<QJsonValue>("sentNote");
        // QJsonObject::value() gives Undefined for a key that isn't there, so a match with this
        // value proves the key was left out, not sent as null or as an empty string.
        const QJsonValue absent(QJsonValue::Undefined);
        QTest::newRow("title trimmed of spaces and a final line break")
            << u"  Call Bo \n"_s << QString() << QString() << u"Call Bo"_s << absent << absent;
        QTest::newRow("line breaks inside the title stay")
            << u"a\nb"_s << QString() << QString() << u"a\nb"_s << absent << absent;
        QTest::newRow("who and note of spaces are sent as typed")
            << u"T"_s << u"   "_s << u" \t "_s << u"T"_s << QJsonValue(u"   "_s) << QJsonValue(u" \t "_s);
    }

    void whatIsTrimmedAndWhatIsNot()
    {
        QFETCH(QString, title);
        QFETCH(QString, who);
        QFETCH(QString, note);
        DraftSeed seed = DraftSeed::blank(title, Priority::Medium);
        seed.source = who;
        seed.note = note;
        open(seed);
        QTest::mouseClick(child<QPushButton>("add"), Qt::LeftButton);
        QTRY_COMPARE(done, 1);
        const QJsonObject item = callsOf(*fixture.service, u"addItem"_s).first().args().at(0).toObject();
        QTEST(item.value(u"title"_s).toString(), "sentTitle");
        QTEST(item.value(u"source"_s), "sentWho");
        QTEST(item.value(u"note"_s), "sentNote");
    }

    void blankTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("spaces and tabs") << u" \t "_s << false;
        // The button alone doesn't decide. Spaces and tabs turn it off, a title of line breaks
        // leaves it on, and in both cases add() must send nothing.
        QTest::newRow("only line breaks") << u"\n\n"_s << true;
        QTest::newRow("spaces and a line separator") << u" \u2028 "_s << true;
    }

    void blankTitles()
    {
        QFETCH(QString, title);
        QFETCH(bool, enabled);
        DraftPane &form = open(DraftSeed::blank(QString(), Priority::Medium));
        // Inserted in one go and not typed, since the rows hold line breaks and a Return key press
        // in this field is tried further down as a way to add.
        child<PlainTextField>("title")->insertPlainText(title);
        // Line and paragraph separators read as line feeds.
        QCOMPARE(form.values().title, QString(title).replace(QChar::LineSeparator, u'\n'));
        QCOMPARE(child<QPushButton>("add")->isEnabled(), enabled);
        form.add();
        QTest::keyClick(child<PlainTextField>("title"), Qt::Key_Return);
        // That nothing is sent can't be polled for, so a stray request gets 50 ms to show up
        // before the calls are counted.
        QTest::qWait(50);
        QVERIFY(!form.isAdding());
        QCOMPARE(callsOf(*fixture.service, u"addItem"_s).size(), 0);
        QCOMPARE(fixture.store->document().items.size(), 0);
        QCOMPARE(done, 0);
    }

    void aSecondAddWaitsForTheFirst()
    {
        // The delay keeps the first add open while the second click, the Return key and the direct
        // call all try again. A quick answer could otherwise end the first add before they are
        // tried.
        fixture.service->scriptProcedure(u"addItem"_s,
                                         StandInScript::delayBy(std::chrono::milliseconds(150)));
        DraftPane &form = open(DraftSeed::blank(u"Once"_s, Priority::Medium));
        QTest::mouseClick(child<QPushButton>("add"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>("add"), Qt::LeftButton);
        QTest::keyClick(child<PlainTextField>("title"), Qt::Key_Return);
        form.add();
        QTRY_COMPARE(done, 1);
        QCOMPARE(callsOf(*fixture.service, u"addItem"_s).size(), 1);
        QCOMPARE(fixture.store->document().items.size(), 1);
    }

    void aRefusedAddKeepsTheForm()
    {
        fixture.service->scriptProcedure(
            u"addItem"_s, StandInScript::respond(StandInReply::error(400, u"Too many"_s)).once());
        DraftPane &form = open(DraftSeed::blank(u"Try me"_s, Priority::Low));
        QTest::keyClicks(child<QLineEdit>("who"), u"Ann"_s);
        QTest::mouseClick(child<QPushButton>("add"), Qt::LeftButton);
        QTRY_VERIFY(!form.isAdding());
        QCOMPARE(done, 0);
        QVERIFY(fixture.store->lastError().has_value());
        // The item shown at once under a local id has to leave the document again after a refusal,
        // or the list would keep a task the service never took.
        QCOMPARE(fixture.store->document().items.size(), 0);
        QCOMPARE(form.values().title, u"Try me"_s);
        QCOMPARE(child<QLineEdit>("who")->text(), u"Ann"_s);
        QVERIFY(child<QPushButton>("add")->isEnabled());

        // The same values again, and this time the service takes them.
        QTest::mouseClick(child<QPushButton>("add"), Qt::LeftButton);
        QTRY_COMPARE(done, 1);
        const QList<RecordedRequest> adds = callsOf(*fixture.service, u"addItem"_s);
        QCOMPARE(adds.size(), 2);
        QCOMPARE(adds.at(0).args(), adds.at(1).args());
    }

    void cancelWhileAnAddIsInFlight()
    {
        fixture.service->scriptProcedure(u"addItem"_s,
                                         StandInScript::delayBy(std::chrono::milliseconds(200)));
        open(DraftSeed::blank(u"Still created"_s, Priority::Medium));
        QTest::mouseClick(child<QPushButton>("add"), Qt::LeftButton);
        QVERIFY(child<QPushButton>("cancel")->isEnabled());
        QTest::mouseClick(child<QPushButton>("cancel"), Qt::LeftButton);
        QCOMPARE(cancelled, 1);
        // The host closes the form; the add runs on.
        const QPointer<DraftPane> gone(pane.get());
        // Destroys the form while the answer is still held back by the 200 ms delay. The QPointer
        // turns null with its object, which proves that the running add doesn't keep the form
        // alive.
        pane.reset();
        QVERIFY(!gone);
        QTRY_COMPARE(done, 1);
        QCOMPARE(fixture.service->list().items().size(), 1);
        QCOMPARE(fixture.service->list().items().first().value(u"title"_s).toString(), u"Still created"_s);
    }

    void escapeCancels()
    {
        open(DraftSeed::blank(u"x"_s, Priority::Medium));
        // Escape is reported to the host and doesn't close the form by itself, so one form takes
        // it from three fields in turn and the count climbs to 3.
        QTest::keyClick(child<QLineEdit>("who"), Qt::Key_Escape);
        QCOMPARE(cancelled, 1);
        QTest::keyClick(child<PlainTextField>("title"), Qt::Key_Escape);
        QTest::keyClick(child<PlainTextField>("note"), Qt::Key_Escape);
        QCOMPARE(cancelled, 3);
        QCOMPARE(callsOf(*fixture.service, u"addItem"_s).size(), 0);
    }

    void limitsBindFromTheFirstEdit()
    {
        // A thumb with a skin tone is four UTF-16 code units but one character to the user, so
        // this seed has 150 characters in 600 units. The limit is 140 characters; counting units
        // would cut after 35 thumbs.
        DraftSeed seed = DraftSeed::blank(repeated(u"\U0001F44D\U0001F3FD"_s, 150), Priority::Medium);
        seed.source = repeated(u"o"_s, 90);
        DraftPane &form = open(seed);
        // Handed in whole, shown whole.
        QCOMPARE(child<PlainTextField>("title")->text(), seed.title);
        QCOMPARE(child<QLineEdit>("who")->text(), seed.source);

        auto *title = child<PlainTextField>("title");
        title->moveCursor(QTextCursor::End);
        // One deletion takes 150 down to 149, which is still too long, so this first edit also
        // cuts the title to 140.
        QTest::keyClick(title, Qt::Key_Backspace);
        QCOMPARE(Graphemes::count(title->text()), 140);
        QCOMPARE(form.values().title, repeated(u"\U0001F44D\U0001F3FD"_s, 140));

        title->selectAll();
        title->insertPlainText(repeated(u"e\u0301"_s, 200));
        QCOMPARE(title->text(), repeated(u"e\u0301"_s, 140));

        auto *who = child<QLineEdit>("who");
        who->selectAll();
        who->insert(repeated(u"\U0001F1EB\U0001F1F7"_s, 100));
        QCOMPARE(who->text(), repeated(u"\U0001F1EB\U0001F1F7"_s, 80));
        QCOMPARE(form.values().source, who->text());

        // The form's note has no limit.
        child<PlainTextField>("note")->insertPlainText(repeated(u"n"_s, 3000));
        QCOMPARE(form.values().note.size(), 3000);
    }

    void noticeAndLinks()
    {
        DraftSeed seed = DraftSeed::blank(u"x"_s, Priority::Medium);
        open(seed);
        // The notice's place is kept for a later Smart Add, hidden while there is none.
        const QWidget *none = pane->findChild<QWidget *>(u"notice"_s);
        QVERIFY(!none || none->isHidden());
        QVERIFY(!pane->findChild<QWidget *>(u"linksAttached"_s));
        pane.reset();

        seed.notice = u"Drafted from your clipboard <i>text</i>"_s;
        seed.links = {link(u"A"_s, u"https://a.example"_s), link(u"B"_s, u"https://b.example"_s),
                      link(u"C & D"_s, u"https://c.example"_s)};
        open(seed);
        auto *notice = pane->findChild<QLabel *>(u"notice"_s);
        QCOMPARE(notice->text(), *seed.notice);
        // Plain text shows the tag in the notice as typed characters. The tooltip further down is
        // rich text instead, which is why its ampersand is expected in escaped form.
        QCOMPARE(notice->textFormat(), Qt::PlainText);
        auto *attached = pane->findChild<QWidget *>(u"linksAttached"_s);
        QVERIFY(attached->findChild<QLabel *>());
        QCOMPARE(attached->findChild<QLabel *>()->text(), u"3 links attached"_s);
        QVERIFY(attached->toolTip().contains(u"A, B, C &amp; D"_s));

        seed.links.resize(1);
        pane.reset();
        open(seed);
        QCOMPARE(pane->findChild<QWidget *>(u"linksAttached"_s)->findChild<QLabel *>()->text(),
                 u"1 link attached"_s);
    }

    // The due row is labelled once, as the form's other rows are; the row's
    // own words only name its switch and picker to a screen reader.
    void theDueRowIsLabelledOnce()
    {
        open(DraftSeed::blank(u"x"_s, Priority::Medium));
        QStringList shown;
        // The prefix also matches "Due Date", so a visible label from the row itself would add a
        // second entry to the list. Hidden labels are passed over because the user doesn't see
        // them.
        for (const QLabel *label : pane->findChildren<QLabel *>())
            if (label->isVisible() && label->text().startsWith(u"Due"_s))
                shown << label->text();
        QCOMPARE(shown, QStringList {u"Due"_s});
        auto *due = child<DueDateRow>("due");
        auto *dueSwitch = due->findChild<QCheckBox *>();
        QVERIFY(dueSwitch);
        QVERIFY(dueSwitch->text().isEmpty());
        QCOMPARE(dueSwitch->accessibleName(), u"Due Date"_s);
    }

    void theTitleTakesTheFocus()
    {
        open(DraftSeed::blank(QString(), Priority::Medium));
        // A widget has keyboard focus only in the active window, so the form is activated first
        // and the focus is then awaited.
        QApplication::setActiveWindow(pane.get());
        QTRY_VERIFY(child<PlainTextField>("title")->hasFocus());
    }

    void render()
    {
        open(DraftSeed::blank(QString(), Priority::Medium));
        QVERIFY(renderInBothSchemes(*pane, u"form-blank"_s));
        pane.reset();

        SmartDraft draft {.title = u"Send Dana the signed venue contract"_s,
                          .details = u"She needs it before Friday's call.\nCopy finance."_s,
                          .who = u"Dana"_s,
                          .due = QDate(2026, 3, 18),
                          .section = Section::Waiting,
                          .priority = Priority::High,
                          .links = {link(u"Contract"_s, u"https://example.com/c"_s),
                                    link(u"Thread"_s, u"https://example.com/t"_s)}};
        open(
            DraftSeed::fromSmartDraft(draft, u"Drafted from the text you copied. Check it before adding."_s));
        QVERIFY(renderInBothSchemes(*pane, u"form-seeded"_s));
    }

private:
    DraftPane &open(const DraftSeed &seed)
    {
        // Both callbacks capture the test and not the form, so they stay valid when an add ends
        // after the form has gone. In that case pane is null, isAdding() is skipped and
        // addingWhenDone becomes false.
        pane = std::make_unique<DraftPane>(
            fixture.context(), seed,
            [this] {
                ++done;
                addingWhenDone = pane && pane->isAdding();
            },
            [this] { ++cancelled; });
        pane->resize(440, 720);
        pane->show();
        return *pane;
    }

    template<typename W>
    W *child(const char *name) const
    {
        return namedChild<W>(*pane, name);
    }

    WindowFixture fixture;
    // Declared after the fixture and therefore destroyed before it, as the form works on the
    // fixture's store.
    std::unique_ptr<DraftPane> pane;
    int done = 0;
    int cancelled = 0;
    bool addingWhenDone = true;
};

ORVELLA_TEST_MAIN(TestDraftPane)
#include "tst_draftpane.moc"

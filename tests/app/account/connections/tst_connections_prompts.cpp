// The sample prompts panel: stepping round the prompts, copying the shown
// one, and taking the service's list only when it offers a non-empty one.

#include "app/account/samplepromptspanel.h"
#include "kit/theme/theme.h"
#include "renders.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextEdit>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestSamplePrompts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(fixture.startWindow());
        fixture.makeStore();
    }
    // Tests that never wait for the answer themselves get the wait here. It is skipped when no
    // panel was made, as in stepping(), or when the test has already destroyed it.
    void cleanup()
    {
        // The panel's request must have its answer before the session goes.
        if (panel && loaded && loaded->isEmpty())
            QVERIFY(loaded->wait(5000));
        loaded.reset();
        // The panel was built on the fixture's clients, so it goes before the fixture is stopped.
        panel.reset();
        fixture.stopWindow();
    }

    // With four prompts the indexes run from 0 to 3, so -1 from 0 wraps to 3 and +1 from 3 wraps
    // to 0. The middle rows check that nothing else is wrapped.
    void stepping_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("expected");
        QTest::newRow("previous on the first") << 0 << -1 << 3;
        QTest::newRow("next on the last") << 3 << +1 << 0;
        QTest::newRow("next in the middle") << 1 << +1 << 2;
        QTest::newRow("previous in the middle") << 2 << -1 << 1;
    }

    void stepping()
    {
        QFETCH(int, index);
        QFETCH(int, step);
        QFETCH(int, expected);
        QCOMPARE(SamplePromptsPanel::stepped(index, step, 4), expected);
    }

    void startsWithTheBuiltInPromptsUntilTheServiceAnswers()
    {
        // The delay holds the service's list back, so the checks below see the built-in prompts.
        // The script has to be in place before make() starts the request.
        fixture.service->script(u"GET"_s, u"api/prompts"_s, StandInScript::delayBy(300ms));
        make();
        QCOMPARE(panel->prompts(), APIClient::bundledSamplePrompts());
        QCOMPARE(panel->counterText(), u"1 of 4"_s);
        QCOMPARE(panel->titleText(), u"The nightly review"_s);
        panel->previousButton()->click();
        // A step back from the first of four wraps to the last.
        QCOMPARE(panel->counterText(), u"4 of 4"_s);
        QCOMPARE(panel->titleText(), u"The morning briefing"_s);
        panel->nextButton()->click();
        QCOMPARE(panel->counterText(), u"1 of 4"_s);
        QCOMPARE(panel->promptBox()->toPlainText(), APIClient::bundledSamplePrompts().first().text);
        QTRY_VERIFY(!loaded->isEmpty());
    }

    // A reader reaching the prompt's box finds read-only text named "Sample
    // prompt" whose text is the prompt shown, and the one it steps to after.
    void aReaderHearsTheShownPrompt()
    {
        fixture.service->script(u"GET"_s, u"api/prompts"_s, StandInScript::delayBy(300ms));
        make();
        const QList<SamplePrompt> bundled = APIClient::bundledSamplePrompts();
        // Qt's accessibility cache owns this interface, so the test must not delete it.
        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(panel->promptBox());
        QVERIFY(box && box->textInterface());
        QCOMPARE(box->role(), QAccessible::EditableText);
        QVERIFY(box->state().readOnly);
        QCOMPARE(box->text(QAccessible::Name), u"Sample prompt"_s);
        // Reads through the interface on each call instead of keeping a string, so the second use
        // sees the text after the step.
        const auto shownText = [box] {
            return box->textInterface()->text(0, box->textInterface()->characterCount());
        };
        QCOMPARE(shownText(), bundled.at(0).text);
        panel->nextButton()->click();
        QCOMPARE(shownText(), bundled.at(1).text);
        QCOMPARE(box->text(QAccessible::Name), u"Sample prompt"_s);
        QTRY_VERIFY(!loaded->isEmpty());
    }

    void theServiceListTakesOverAndKeepsThePlace()
    {
        fixture.service->script(u"GET"_s, u"api/prompts"_s, StandInScript::delayBy(300ms));
        make();
        panel->cycle(+1);
        panel->cycle(+1);
        // The place to be kept is index 2, the third of the four built-in prompts.
        QCOMPARE(panel->index(), 2);
        QTRY_VERIFY(!loaded->isEmpty());
        QCOMPARE(panel->prompts().size(), 2);
        // The service offers only two prompts, so index 2 no longer exists and the panel settles
        // on the last one, index 1, shown as "2 of 2".
        QCOMPARE(panel->counterText(), u"2 of 2"_s);
        QCOMPARE(panel->titleText(), u"Inbox to list"_s);
        QCOMPARE(panel->subtitleText(), u"Whenever your inbox piles up."_s);

        // The prompts are asked for without the token.
        const QList<RecordedRequest> asked = fixture.service->requestsTo(u"api/prompts"_s);
        QCOMPARE(asked.size(), 1);
        QVERIFY(!asked.first().hasHeader("authorization"));
    }

    // The last row decodes as JSON, but its one prompt carries nothing except an id. It must count
    // as a failure, not as a list of one.
    void failuresAndEmptyListsKeepWhatIsShown_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty list") << 200 << QByteArray(R"({"prompts":[]})");
        QTest::newRow("not found") << 404 << QByteArray("nope");
        QTest::newRow("undecodable") << 200 << QByteArray(R"({"prompts":[{"id":"x"}]})");
    }

    void failuresAndEmptyListsKeepWhatIsShown()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        fixture.service->script(u"GET"_s, u"api/prompts"_s,
                                StandInScript::respond(StandInReply::text(status, body)));
        make();
        // loadEnded comes after failures too. Without that, this wait would time out on the 404
        // row.
        QTRY_VERIFY(!loaded->isEmpty());
        QCOMPARE(panel->prompts(), APIClient::bundledSamplePrompts());
        QCOMPARE(panel->counterText(), u"1 of 4"_s);
    }

    void copyingPutsTheShownTextOnTheClipboardForAMoment()
    {
        make();
        // Short enough for the test to see the button's text return by itself.
        panel->setCopiedFor(150ms);
        panel->cycle(+1);
        panel->copyButton()->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), panel->prompt().text);
        QCOMPARE(panel->prompt().id, u"conversational"_s);
        QVERIFY(panel->isCopied());
        QCOMPARE(panel->copyButton()->text(), u"Copied"_s);
        QTRY_VERIFY(!panel->isCopied());
        QCOMPARE(panel->copyButton()->text(), u"Copy this prompt"_s);

        // A step ends the confirmation at once.
        panel->setCopiedFor(10s);
        // With ten seconds set, the confirmation cannot run out between these checks, so only the
        // step can have ended it.
        panel->copyButton()->click();
        QVERIFY(panel->isCopied());
        panel->cycle(-1);
        QVERIFY(!panel->isCopied());
    }

    void everyStepStartsAtTheTop()
    {
        make();
        // A small size makes the prompt taller than its box, which gives the scroll bar a range.
        panel->resize(420, 460);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        QScrollBar *bar = panel->promptBox()->verticalScrollBar();
        // Without a range the bar would stay at 0 and the last check would pass whatever a step
        // does.
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        panel->cycle(+1);
        QCOMPARE(bar->value(), 0);
    }

    void closingWhileTheServiceIsSlow()
    {
        fixture.service->script(u"GET"_s, u"api/prompts"_s, StandInScript::delayBy(300ms));
        make();
        // The request must have reached the service before the panel goes. Otherwise the test
        // could end up closing a panel with nothing under way.
        QTRY_COMPARE(fixture.service->requestsTo(u"api/prompts"_s).size(), 1);
        panel.reset();
        // The answer is still due after the panel is gone, so the test stays until the requests
        // have settled.
        QVERIFY(requestsSettled(fixture));
    }

    void picturesInBothSchemes()
    {
        // A 404 leaves the built-in prompts in place, so the pictures do not depend on the
        // service's list.
        fixture.service->script(u"GET"_s, u"api/prompts"_s,
                                StandInScript::respond(StandInReply::text(404, "")));
        make();
        QTRY_VERIFY(!loaded->isEmpty());
        for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
            panel->setPalette(qtPalette(scheme));
            panel->setAutoFillBackground(true);
            panel->resize(440, panel->sizeHint().height());
            panel->show();
            QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
            QCoreApplication::processEvents();
            const QString name = scheme == ColorScheme::Dark ? u"dark"_s : u"light"_s;
            const QImage picture = panel->grab().toImage();
            QVERIFY(picture.save(testsupport::renderPath(u"conn-prompts-"_s + name + u".png"_s)));
            // The text box sits on the sunken colour of the scheme, in the corner where no text runs.
            QTextEdit *box = panel->promptBox();
            // The picture is of the whole panel, so the point, 4 pixels in from the left and 4 up
            // from the bottom of the box, is mapped into the panel's coordinates.
            const QPoint corner = box->mapTo(panel.get(), QPoint(4, box->height() - 4));
            const QColor sunk = Palette::of(scheme).surfaceSunk;
            const QColor seen = picture.pixelColor(corner);
            // Adds up the differences of the three channels and allows less than 12: being off by
            // 3 in each gives 9 and passes, by 4 in each gives 12 and fails.
            QVERIFY2(qAbs(seen.red() - sunk.red()) + qAbs(seen.green() - sunk.green()) +
                             qAbs(seen.blue() - sunk.blue()) <
                         12,
                     qPrintable(seen.name() + u" vs "_s + sunk.name()));
        }
    }

private:
    void make()
    {
        // The spy needs a finished panel to connect to, so it can only hear a loadEnded sent after
        // the constructor has returned.
        panel = std::make_unique<SamplePromptsPanel>(*fixture.clients, QGuiApplication::clipboard());
        loaded = std::make_unique<QSignalSpy>(panel.get(), &SamplePromptsPanel::loadEnded);
    }

    // Declared first and therefore destroyed last, after the spy and the panel that depend on it.
    WindowFixture fixture;
    std::unique_ptr<SamplePromptsPanel> panel;
    std::unique_ptr<QSignalSpy> loaded;
};

ORVELLA_TEST_MAIN(TestSamplePrompts)
#include "tst_connections_prompts.moc"

// The signed-out screen's looks and its showcase: the arrows' and dots'
// arithmetic, the automatic advance and what stops it, the cross-fade, the
// sample rules as the wire decoder reads them, and both schemes on screen.

#include "app/account/showcasepanels.h"
#include "app/account/showcasesamples.h"
#include "app/account/showcaseview.h"
#include "app/account/tokensetupparts.h"
#include "app/account/tokensetupview.h"
#include "kit/theme/motiondriver.h"
#include "kit/theme/theme.h"
#include "model/rule.h"
#include "signintesting.h"
#include "testenvironment.h"

#include <QLabel>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Checks the showcase first as plain functions and data, then as a widget of its own with very
// short timings, and last inside the whole signed-out screen. Tests of the widget build it through
// makeShowcase, which sets its timings before showing it, and then read panel, pin, opacity and
// dot colour. Reduced motion is switched through the fixture's appearance, which reaches the
// widget by way of the fixture's motion object. The last test needs no showcase of its own and
// draws the screen at several widths, waiting for fades to end first.
QCoro::Task<QString> deviceName()
{
    co_return u"Studio"_s;
}

} // namespace

class TestSignInScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(startSignedOut(fixture)); }
    void cleanup()
    {
        // The showcase was built on the fixture's motion object, so it goes before the window is
        // stopped.
        showcase.reset();
        fixture.stopWindow();
    }

    // Three panels in a ring. Left from 0 is 0 - 1 = -1, which must become 2; the C++ remainder
    // alone would leave it at -1. Right from 2 is 3, which becomes 0. A step of 0 stays where it
    // is.
    void stepping_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<int>("by");
        QTest::addColumn<int>("expected");
        QTest::newRow("left from 0") << 0 << -1 << 2;
        QTest::newRow("left from 2") << 2 << -1 << 1;
        QTest::newRow("left from 1") << 1 << -1 << 0;
        QTest::newRow("right from 0") << 0 << 1 << 1;
        QTest::newRow("right from 2") << 2 << 1 << 0;
        QTest::newRow("dot of its own") << 1 << 0 << 1;
    }

    void stepping()
    {
        QFETCH(int, panel);
        QFETCH(int, by);
        QFETCH(int, expected);
        QCOMPARE(Showcase::step(panel, by), expected);
    }

    void theFourSampleRulesReadAsSentences()
    {
        // Kept as a reference, because the address is compared further down to show that no second
        // list is built.
        const QList<Showcase::SampleRule> &rules = Showcase::rules();
        QCOMPARE(rules.size(), 4);
        const QStringList sentences {
            u"Exclude items where channel is email and source contains no-reply, notifications"_s,
            u"Exclude items where title contains PTO, OOO"_s,
            u"Always keep items where source contains Rosalind"_s,
            u"Prioritise items where section is waiting"_s,
        };
        const QStringList reasons {
            u"Automated mail is never actionable"_s,
            u"Out-of-office notes are not tasks"_s,
            u"Anything from Rosalind matters"_s,
            u"If someone is blocked on me, it is urgent"_s,
        };
        for (qsizetype i = 0; i < rules.size(); ++i) {
            QCOMPARE(Rule::describe(rules.at(i).rule.action, rules.at(i).rule.match), sentences.at(i));
            QCOMPARE(rules.at(i).reason, reasons.at(i));
            QCOMPARE(rules.at(i).rule.status, std::nullopt);
        }
        // The fourth rule is the one that prioritises, so its parameters must name the priority to
        // give.
        QCOMPARE(rules.at(3).rule.params.priority, std::optional(Priority::High));
        // Built once: the same list on every use.
        QCOMPARE(&Showcase::rules(), &rules);

        // The rules panel shows exactly these.
        std::unique_ptr<QWidget> panel(ShowcasePanels::rules());
        QStringList shown;
        for (const QLabel *label : panel->findChildren<QLabel *>(u"ruleSentence"_s))
            shown << label->text();
        // Compares order as well as text: the labels must be found in the same order as the rules.
        QCOMPARE(shown, sentences);
    }

    void aSampleThatDoesNotDecodeIsLeftOut()
    {
        QList<QByteArray> texts = Showcase::ruleTexts();
        texts.insert(
            1,
            R"({"action":"explode","match":{"op":"all","conditions":[]},"params":{},"reason":"x","origin":{"from":"manual","rejection_ids":[],"count":0}})");
        // The first insert has moved the later texts along by one, so index 3 falls between the
        // second and third real samples. One bad text names an unknown action, the other is not
        // JSON at all. With both dropped, four remain and the second real sample is again at index
        // 1.
        texts.insert(3, "{not json");
        const QList<Showcase::SampleRule> decoded = Showcase::decodeRules(texts);
        QCOMPARE(decoded.size(), 4);
        QCOMPARE(decoded.at(1).reason, u"Out-of-office notes are not tasks"_s);
    }

    void theShowcaseAdvancesUntilTouched()
    {
        makeShowcase();
        QVERIFY(showcase->isAdvancing());
        QList<int> seen {showcase->panel()};
        connect(showcase.get(), &ShowcaseView::panelChanged, this, [&seen](int panel) { seen << panel; });
        // The advance goes on while the test waits, so more than four entries may have come in;
        // the comparison takes the first four, which include the wrap from 2 to 0.
        QTRY_VERIFY(seen.size() >= 4);
        QCOMPARE(seen.mid(0, 4), (QList<int> {0, 1, 2, 0}));

        // No events are handled between this read and the click, so the timer cannot move the
        // panel in between.
        const int before = showcase->panel();
        showcase->arrow(-1)->click();
        QCOMPARE(showcase->panel(), Showcase::step(before, -1));
        QVERIFY(showcase->isPinned());
        QVERIFY(!showcase->isAdvancing());
        const int pinnedAt = showcase->panel();
        // More than three of the 30 ms intervals, so an advance still running would show.
        QTest::qWait(100);
        QCOMPARE(showcase->panel(), pinnedAt);
        // Shown again later, it still stays where the user left it.
        showcase->hide();
        showcase->show();
        QVERIFY(!showcase->isAdvancing());
    }

    void theDotOfTheShownPanelStillPins()
    {
        makeShowcase();
        // Panel 0 is already showing, so nothing moves; the click still counts as the user's
        // choice and stops the advance.
        showcase->dot(0)->click();
        QCOMPARE(showcase->panel(), 0);
        QVERIFY(showcase->isPinned());
        QVERIFY(!showcase->isAdvancing());

        showcase->dot(2)->click();
        QCOMPARE(showcase->panel(), 2);
        const Palette &palette = paletteOf(*showcase);
        QCOMPARE(showcase->dot(2)->colour(), palette.accent);
        QCOMPARE(showcase->dot(0)->colour(), controlEdge(palette));
        QCOMPARE(showcase->dot(1)->colour(), controlEdge(palette));
        QCOMPARE(showcase->dot(1)->accessibleName(), u"Show the review"_s);
        QCOMPARE(showcase->arrow(+1)->accessibleName(), u"Next panel"_s);
        QCOMPARE(showcase->arrow(-1)->accessibleName(), u"Previous panel"_s);
    }

    void reducedMotionNeitherAdvancesNorFades()
    {
        fixture.appearance.setReduceMotion(true);
        // The fade is given a real length on purpose. With 0 ms the opacities below would be final
        // at once even if reduced motion were ignored.
        makeShowcase(600ms);
        QVERIFY(!showcase->isAdvancing());
        QTest::qWait(100);
        QCOMPARE(showcase->panel(), 0);

        showcase->arrow(+1)->click();
        // At once, with no fade in between.
        QCOMPARE(showcase->opacityOf(1), 1.0);
        QCOMPARE(showcase->opacityOf(0), 0.0);

        // Motion allowed again: the user has pinned it, so it stays.
        fixture.appearance.setReduceMotion(false);
        QVERIFY(!showcase->isAdvancing());
    }

    // The counterpart of the test above: here nobody has touched the showcase, so allowing motion
    // again is enough to start it.
    void reducedMotionTurnedOffStartsTheAdvance()
    {
        fixture.appearance.setReduceMotion(true);
        makeShowcase();
        QVERIFY(!showcase->isAdvancing());
        fixture.appearance.setReduceMotion(false);
        QVERIFY(showcase->isAdvancing());
    }

    void aChangeOfPanelCrossFades()
    {
        // Long enough that a loop turned late still finds the fade under way.
        makeShowcase(4s);
        // The click also pins the showcase, so no automatic advance can cut into the fade.
        showcase->arrow(+1)->click();
        QTRY_VERIFY(showcase->opacityOf(1) > 0.0);
        const qreal incoming = showcase->opacityOf(1);
        const qreal outgoing = showcase->opacityOf(0);
        QVERIFY2(incoming > 0.0 && incoming < 1.0, qPrintable(QString::number(incoming)));
        // Both opacities were read without returning to the event loop, so they belong to the same
        // moment of the fade: at 0.25 for the new panel the old one must be at 0.75.
        QVERIFY(qFuzzyCompare(incoming + outgoing, 1.0));
        QCOMPARE(showcase->opacityOf(2), 0.0);
        // The dots do not wait for the fade.
        QCOMPARE(showcase->dot(1)->colour(), paletteOf(*showcase).accent);
        // QTRY_COMPARE gives up after 5 s by default, which leaves the 4 s fade room to finish.
        QTRY_COMPARE(showcase->opacityOf(1), 1.0);
        QCOMPARE(showcase->opacityOf(0), 0.0);
    }

    // The outgoing panel is a picture of it at its old size: a resize ends
    // the fade with the new panel whole rather than stretching the picture.
    void aResizeMidFadeShowsTheNewPanelWhole()
    {
        makeShowcase(4s);
        showcase->arrow(+1)->click();
        QTRY_VERIFY(showcase->opacityOf(1) > 0.0);
        // Confirms the fade is still under way; otherwise the resize would have nothing to end.
        QVERIFY(showcase->opacityOf(1) < 1.0);
        showcase->resize(showcase->width() + 40, showcase->height());
        QApplication::processEvents();
        QCOMPARE(showcase->opacityOf(1), 1.0);
        QCOMPARE(showcase->opacityOf(0), 0.0);
    }

    void theShowcaseKeepsItsHeightWhicheverPanelShows()
    {
        makeShowcase(0ms);
        const int height = showcase->height();
        // Ends on 0 so that going back to the first panel is measured too.
        for (int i : {1, 2, 0}) {
            showcase->showPanel(i);
            QApplication::processEvents();
            QCOMPARE(showcase->height(), height);
        }
    }

    void theSignedOutScreenInBothSchemes()
    {
        // Set before the view is built, so the screen has an error to show from its first picture.
        fixture.store->setLastError(u"Can't reach the server."_s);
        // A local view, so it is gone before cleanup stops the window.
        TokenSetupView view(fixture.context());
        view.authFlow().setDeviceNameSource([] { return deviceName(); });
        view.resize(640, 1000);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(renderInBothSchemes(view, u"screen"_s));

        view.showcase()->showPanel(1);
        view.googleButton()->click();
        // The new panel must be fully opaque before the picture is taken, or it would catch the
        // fade halfway.
        QTRY_COMPARE(view.showcase()->opacityOf(1), 1.0);
        QVERIFY(renderInBothSchemes(view, u"screen-busy-review"_s));
        // Ends the sign-in the click began, so the pictures that follow show the screen at rest.
        view.authFlow().cancel();
        view.showcase()->showPanel(2);
        QTRY_COMPARE(view.showcase()->opacityOf(2), 1.0);
        QVERIFY(renderInBothSchemes(view, u"screen-rules"_s));

        // Wide windows keep the column to its width, in the middle.
        view.resize(1200, 900);
        QApplication::processEvents();
        // Together the two buttons may take 560 - 60 = 500 of the window's 1200 pixels.
        QVERIFY(view.googleButton()->width() + view.appleButton()->width() <= 560 - 60);
        QVERIFY(renderInBothSchemes(view, u"screen-wide"_s));
        view.showcase()->showPanel(0);
        QTRY_COMPARE(view.showcase()->opacityOf(0), 1.0);
        view.resize(420, 900);
        QVERIFY(renderInBothSchemes(view, u"screen-narrow"_s));
    }

private:
    // Advances every 30 ms so that tests can wait for several steps, and by default changes panels
    // without a fade. A test that looks at the fade passes its own length. The height comes from
    // the size hint at a fixed width of 500.
    void makeShowcase(std::chrono::milliseconds fade = 0ms)
    {
        showcase = std::make_unique<ShowcaseView>(*fixture.motion);
        showcase->setTimings(30ms, fade);
        showcase->resize(500, showcase->sizeHint().height());
        showcase->show();
    }

    WindowFixture fixture;
    // Declared after the fixture, so it is destroyed first even if cleanup has not run.
    std::unique_ptr<ShowcaseView> showcase;
};

ORVELLA_TEST_MAIN(TestSignInScreen)
#include "tst_signinscreen.moc"

// An agent's update and the AI pane laid out with realistic content: the
// update scrolls as one and follows the window narrowing, accepting looks one
// way, and the pane's way back stays in reach.

#include "app/account/peoplerowlist.h"
#include "app/account/sharedinboxpane.h"
#include "app/ai/updatesemptypanel.h"
#include "app/editing/reviewheader.h"
#include "kit/text/wrappinglabel.h"
#include "layouttesting.h"
#include "testenvironment.h"

#include <QRegularExpression>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestLayoutUpdates : public QObject, protected LayoutTesting
{
    Q_OBJECT

    // The window at `size` over the realistic list and its update.
    MainWindow &realisticAt(QSize size)
    {
        seedRealisticList();
        fixture.signedInStore();
        return build(size);
    }

private Q_SLOTS:
    void initTestCase() { prepareLayoutRun(); }
    void init() { QVERIFY(fixture.prepare(false)); }
    void cleanup() { closeWindow(); }

    // The Updates tab scrolls as one: the tasks people sent, then the
    // review's lines, in one area; the review's header and its buttons stay
    // in view however far it is scrolled, and the last line can be reached.
    void updatesScrollAsOne_data() { addWindowSizeRows(); }

    void updatesScrollAsOne()
    {
        QFETCH(QSize, size);
        MainWindow &window = realisticAt(size);
        ReviewPane *review = showUpdates(window);
        QVERIFY(review);
        QWidget *inbox = window.findChild<QWidget *>(u"inbox"_s);
        QVERIFY(inbox && inbox->isVisible());
        QVERIFY(windowSettled(fixture, window));

        // Every area that scrolls up and down in the tab.
        QList<QAbstractScrollArea *> scrolling;
        for (QAbstractScrollArea *area : window.findChildren<QAbstractScrollArea *>())
            if (area->isVisible() && (area->isAncestorOf(inbox) || area == review->list() ||
                                      area->isAncestorOf(review->list())) &&
                area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && area->verticalScrollBar()->maximum() > 0)
                scrolling << area;
        QCOMPARE(scrolling.size(), 1);
        QAbstractScrollArea *scroll = scrolling.first();
        QVERIFY(scroll->isAncestorOf(inbox) && scroll->isAncestorOf(review->list()));
        // The tasks come first, the lines after them.
        QVERIFY(inbox->mapTo(scroll, QPoint(0, 0)).y() < review->list()->mapTo(scroll, QPoint(0, 0)).y());

        const auto inView = [](QWidget *widget) { return widget->isVisible() && widget->visibleRegion() == QRegion(widget->rect()); };
        for (int value : {0, scroll->verticalScrollBar()->maximum()}) {
            scroll->verticalScrollBar()->setValue(value);
            QApplication::processEvents();
            QVERIFY(inView(review->laterButton()));
            QVERIFY(inView(review->primaryButton()));
            QVERIFY(!review->header()->visibleRegion().isEmpty());
            QCOMPARE(review->header()->visibleRegion(), QRegion(review->header()->rect()));
        }
        // At the foot, the last line shows whole.
        const QModelIndex last = review->rows()->index(review->rows()->rowCount() - 1);
        const QRect lastRow(review->list()->viewport()->mapTo(scroll->viewport(), review->list()->visualRect(last).topLeft()),
                            review->list()->visualRect(last).size());
        QVERIFY2(scroll->viewport()->rect().contains(lastRow),
                 qPrintable(u"last line %1..%2 in %3"_s.arg(lastRow.top()).arg(lastRow.bottom()).arg(scroll->viewport()->height())));
    }

    // The count of what an update holds wraps by whole phrases: a number
    // never ends a line with the word it counts on the next.
    void updateSummaryWrapsByWholePhrases_data() { addWindowSizeRows(); }

    void updateSummaryWrapsByWholePhrases()
    {
        QFETCH(QSize, size);
        MainWindow &window = realisticAt(size);
        ReviewPane *review = showUpdates(window);
        QVERIFY(review);
        QVERIFY(windowSettled(fixture, window));
        const WrappingLabel *summary = review->header()->summaryLabel();
        QCOMPARE(review->header()->summary(), u"6 additions, 1 completion, 1 change and 1 removal"_s);
        static const QRegularExpression endsInACount(u"\\d\\s*$"_s);
        const QStringList lines = summary->lines();
        QVERIFY(!lines.isEmpty());
        QVERIFY(!summary->isCut());
        for (const QString &line : lines)
            QVERIFY2(!endsInACount.match(line).hasMatch(), qPrintable(lines.join(u" | "_s)));
    }

    // At every size the header says the whole of what the update holds,
    // every kind of line to the last, and shows the agent's own words, a line
    // of them where the pane is low.
    void theUpdatesHeaderKeepsItsTexts_data() { addWindowSizeRows(); }

    void theUpdatesHeaderKeepsItsTexts()
    {
        QFETCH(QSize, size);
        MainWindow &window = realisticAt(size);
        ReviewPane *review = showUpdates(window, 4);
        QVERIFY(review);
        QVERIFY(windowSettled(fixture, window));
        const ReviewHeader &header = *review->header();
        QCOMPARE(header.summary(), u"6 additions, 1 completion, 1 change, 1 removal and 4 rules"_s);
        QVERIFY2(!header.summaryLabel()->isCut(), qPrintable(header.summaryLabel()->lines().join(u" | "_s)));
        const WrappingLabel &words = *header.agentSummaryLabel();
        QVERIFY(words.isVisible());
        QVERIFY(!words.lines().isEmpty());
        QVERIFY(words.lines().constFirst().startsWith(u"I read the notes"_s));
        QVERIFY(header.visibleRegion().boundingRect().contains(words.geometry()));
    }

    // The tasks people sent, with no update from the agent: the two ways to
    // get updates follow the tasks closely, whole inside the pane, rather
    // than stand alone in its middle, at every size.
    void sharedTasksAloneLeadTheTab_data() { addWindowSizeRows(); }

    void sharedTasksAloneLeadTheTab()
    {
        QFETCH(QSize, size);
        seedRealisticList();
        fixture.service->list().setProposal(std::nullopt);
        fixture.signedInStore();
        MainWindow &window = build(size);
        window.state().setAiTab(AIPaneTab::Updates);
        fixture.router->setScreen(PaneScreen::AI);
        UpdatesEmptyPanel *panel = nullptr;
        QTRY_VERIFY((panel = window.findChild<UpdatesEmptyPanel *>()) && panel->isVisible());
        QVERIFY(windowSettled(fixture, window));
        QWidget *tasks = window.findChild<QWidget *>(u"inboxArea"_s);
        QVERIFY(tasks && tasks->isVisible());
        const int tasksEnd = rectInWindow(*tasks, window).bottom();
        const QRect pane = rectInWindow(*panel, window);
        int buttonsStart = INT_MAX;
        for (QPushButton *button : {panel->setUpButton(), panel->peopleButton()}) {
            QVERIFY(button->isVisible());
            const QRect at = rectInWindow(*button, window);
            buttonsStart = std::min(buttonsStart, at.top());
            QVERIFY2(pane.contains(at), qPrintable(button->text()));
            QCOMPARE(button->visibleRegion(), QRegion(button->rect()));
        }
        QVERIFY2(buttonsStart > tasksEnd && buttonsStart - tasksEnd <= 40,
                 qPrintable(u"the buttons start at %1, the tasks end at %2"_s.arg(buttonsStart).arg(tasksEnd)));
        // The way back: with no task left waiting, the panel's message shows
        // again in the middle of the tab.
        auto *inbox = window.findChild<SharedInboxPane *>();
        QVERIFY(inbox && inbox->inbox());
        for (const IncomingShare &entry : inbox->inbox()->incoming)
            inbox->decline(entry.id);
        QLabel *title = nullptr;
        for (QLabel *label : panel->findChildren<QLabel *>())
            if (label->text() == u"Nothing to review"_s)
                title = label;
        QVERIFY(title);
        QTRY_VERIFY(title->isVisible());
        QVERIFY(windowSettled(fixture, window));
        const QRect tab = rectInWindow(*panel->parentWidget(), window);
        const int middle = rectInWindow(*title, window).center().y();
        QVERIFY2(middle > tab.top() + tab.height() / 4 && middle < tab.bottom() - tab.height() / 4,
                 qPrintable(u"%1 in %2..%3"_s.arg(middle).arg(tab.top()).arg(tab.bottom())));
    }

    // The review's lines follow the window as it narrows: each gets the
    // height its texts take at the new width, nothing wrapped is cut, and
    // the tab is as sound as one shown at that size from the start.
    void updatesFollowTheWindowNarrowing_data() { addSchemeRows(); }

    void updatesFollowTheWindowNarrowing()
    {
        QFETCH(ColorScheme, scheme);
        const ApplicationScheme inScheme(scheme);
        MainWindow &window = buildRealistic(scheme);
        ReviewPane *review = showUpdates(window);
        QVERIFY(review);
        QVERIFY(windowSettled(fixture, window));
        window.resize(MainWindow::minimumContentSize);
        QVERIFY(windowSettled(fixture, window));
        QCOMPARE(window.width(), MainWindow::minimumContentSize.width());

        QStringList faults;
        collectRowFaults(*review->list(), faults);
        QVERIFY2(faults.isEmpty(), qPrintable(u"\n"_s + faults.join(u'\n')));
        const QStringList all = layoutFaults(window, window.grab().toImage());
        QVERIFY2(all.isEmpty(), qPrintable(u"\n"_s + all.join(u'\n')));
    }

    // Accepting looks one way on the Updates tab: the waiting task's "Accept"
    // and the review's "Accept all" are the same filled button, white on
    // the same tint, in both schemes.
    void acceptingLooksOneWay_data() { addSchemeRows(); }

    void acceptingLooksOneWay()
    {
        QFETCH(ColorScheme, scheme);
        const ApplicationScheme inScheme(scheme);
        MainWindow &window = buildRealistic(scheme);
        ReviewPane *review = showUpdates(window);
        QVERIFY(review);
        QWidget *inbox = window.findChild<QWidget *>(u"inbox"_s);
        QVERIFY(inbox);
        PeopleRowList *cards = nullptr;
        QTRY_VERIFY((cards = inbox->findChild<PeopleRowList *>()) && cards->isVisible() && !cards->rows().isEmpty());
        QCOMPARE(cards->rows().first().actions.first().title, u"Accept"_s);
        QVERIFY(windowSettled(fixture, window));
        // Out of the pointer's way, so neither shows its hover.
        QTest::mouseMove(&window, QPoint(2, window.height() - 2));

        const QImage grab = window.grab().toImage();
        const QRect accept(cards->viewport()->mapTo(&window, cards->actionRect(0, 0).topLeft()),
                           cards->actionRect(0, 0).size());
        const QRect all = rectInWindow(*review->primaryButton(), window).adjusted(3, 3, -3, -3);
        QVERIFY(grab.rect().contains(accept) && grab.rect().contains(all));
        const QColor acceptFill = dominantColour(grab, accept);
        const QColor allFill = dominantColour(grab, all);
        const auto apart = [](QColor a, QColor b) {
            return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                             std::abs(a.blue() - b.blue())});
        };
        QVERIFY2(apart(acceptFill, allFill) <= 6, qPrintable(acceptFill.name() + u" and "_s + allFill.name()));
        // Both worded in white.
        for (const QRect &button : {accept, all}) {
            const QColor fill = dominantColour(grab, button);
            int whitest = 0;
            for (int y = button.top(); y <= button.bottom(); ++y)
                for (int x = button.left(); x <= button.right(); ++x)
                    whitest = std::max(whitest, QColor::fromRgb(grab.pixel(x, y)).lightness());
            QVERIFY2(whitest >= 250, qPrintable(fill.name() + u" "_s + QString::number(whitest)));
        }
    }

    // The AI pane's way back is a chevron drawn large enough to see, in a
    // target a pointer hits, with its tool tip; a click near the target's
    // corner, off the symbol, still takes the user back.
    void aiPaneWayBack_data() { addSchemeRows(); }

    void aiPaneWayBack()
    {
        QFETCH(ColorScheme, scheme);
        const ApplicationScheme inScheme(scheme);
        fixture.appearance.setColorScheme(scheme);
        fixture.signedInStore();
        MainWindow &window = build(MainWindow::defaultSize);
        window.state().setAiTab(AIPaneTab::Briefing);
        fixture.router->setScreen(PaneScreen::AI);
        auto *column = window.findChild<DetailColumn *>();
        QVERIFY(column);
        QTRY_VERIFY(column->backButton() && column->backButton()->isVisible());
        QToolButton *back = column->backButton();
        QVERIFY2(back->width() >= 24 && back->height() >= 24,
                 qPrintable(u"%1x%2"_s.arg(back->width()).arg(back->height())));
        QCOMPARE(back->toolTip(), u"Back to the selected task"_s);
        QCOMPARE(back->accessibleName(), u"Back"_s);

        // The symbol: the pixels that stand out from the button's ground.
        const QImage grab = window.grab(rectInWindow(*back, window)).toImage();
        const QColor ground = dominantColour(grab, grab.rect());
        QRect symbol;
        for (int y = 0; y < grab.height(); ++y)
            for (int x = 0; x < grab.width(); ++x)
                if (testsupport::contrastRatio(ground, QColor::fromRgb(grab.pixel(x, y))) >= edgeFloor)
                    symbol |= QRect(x, y, 1, 1);
        // The style's stand-in arrow was 8 pixels.
        QVERIFY2(symbol.height() >= 10, qPrintable(QString::number(symbol.height())));
        QVERIFY(!symbol.contains(QPoint(2, 2)));

        QTest::mouseClick(back, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(fixture.router->screen(), std::nullopt);
    }
};

ORVELLA_LAYOUT_TEST_MAIN(TestLayoutUpdates)
#include "tst_layoutupdates.moc"

// The signed-in area's columns through the real window: the detail column's
// width from the stored share, the seam's gestures, and the closed pane.

#include "app/window/mainwindowstate.h"
#include "app/window/seam.h"
#include "app/window/splitview.h"
#include "mainwindowtesting.h"
#include "testenvironment.h"

#include <QGuiApplication>
#include <QMouseEvent>

#include <cmath>
#include <limits>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Delivers the event synchronously, so the widget has handled it when this returns. The position
// comes in global coordinates and is mapped to the widget anew for each event, because the seam
// may have moved under an earlier one. `button` is the one that changed and `held` is the set down
// afterwards: a move passes NoButton with the left button held, a release passes the left button
// with none held.
void send(QWidget *to, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, to->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

// Presses on the seam and drags to `x` of the split, then lets go.
void dragSeam(SplitView &split, int x)
{
    Seam *seam = split.seam();
    const QPoint start = seam->mapToGlobal(seam->rect().center());
    // Both ends are taken in global coordinates before the press. A point kept in the seam's own
    // coordinates would shift along with the seam during the drag.
    const QPoint end = split.mapToGlobal(QPoint(x, split.height() / 2));
    send(seam, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // A stop halfway makes the drag more than one move, so the result must depend on where the
    // pointer ends and not on the first step.
    send(seam, QEvent::MouseMove, (start + end) / 2, Qt::NoButton, Qt::LeftButton);
    send(seam, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    send(seam, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
}

// Follows Qt's own order for a double click, where the second press arrives as
// MouseButtonDblClick. The seam therefore first sees a plain press and release without a move,
// which must not spoil the result.
void doubleClickSeam(SplitView &split)
{
    Seam *seam = split.seam();
    const QPoint at = seam->mapToGlobal(seam->rect().center());
    send(seam, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    send(seam, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    send(seam, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    send(seam, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// NaN is unequal to itself, so == alone would fail the nan rows even when the value was kept.
// Other values must match exactly, with no tolerance.
bool sameStored(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

} // namespace

class TestMainWindowSplit : public QObject
{
    Q_OBJECT

    MainWindowFixture fixture;

private Q_SLOTS:
    // Runs before each test function and again before each data row, so no row inherits a share
    // stored by an earlier one. The store is signed in here because the columns belong to the
    // signed-in area.
    void init()
    {
        QVERIFY(fixture.prepare());
        fixture.signedInStore();
    }
    void cleanup() { fixture.finishWindow(); }

    // The expected width is the share, held to 0.3 to 0.7, times the total, and then the floors:
    // at least 340 for the pane and 380 left beside it. At 860, 0.7 asks for 602 but gets 860 -
    // 380 = 480, and 0.3 asks for 258 but gets 340. The 380 includes the seam, so the list column
    // itself is slightly narrower. At 2000 neither floor is reached and the share alone decides.
    void widthFollowsTheStoredShareWithinTheFloors_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<int>("expected");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("860, default") << 860 << 0.42 << 361; // 361.2
        QTest::newRow("860, 0.7: the list keeps 380") << 860 << 0.7 << 480;
        QTest::newRow("860, 0.3: the pane keeps 340") << 860 << 0.3 << 340;
        QTest::newRow("860, 5 counts as 0.7") << 860 << 5.0 << 480;
        QTest::newRow("860, -1 counts as 0.3") << 860 << -1.0 << 340;
        QTest::newRow("860, nan counts as 0.3") << 860 << nan << 340;
        QTest::newRow("2000, default") << 2000 << 0.42 << 840;
        QTest::newRow("2000, 0.7") << 2000 << 0.7 << 1400;
        QTest::newRow("2000, 0.3") << 2000 << 0.3 << 600;
        QTest::newRow("2000, 5 counts as 0.7") << 2000 << 5.0 << 1400;
        QTest::newRow("2000, -1 counts as 0.3") << 2000 << -1.0 << 600;
        QTest::newRow("2000, nan counts as 0.3") << 2000 << nan << 600;
    }

    void widthFollowsTheStoredShareWithinTheFloors()
    {
        QFETCH(int, total);
        QFETCH(double, fraction);
        QFETCH(int, expected);
        // Stored before the window opens, so the first layout already has to use it.
        fixture.preferences->setPaneFraction(fraction);
        MainWindow &window = fixture.openWindow(QSize(total, 600));
        SplitView &split = *window.split();
        // The expected widths hold for this total only, so a window that came up at another size
        // fails here first.
        QCOMPARE(split.width(), total);

        QCOMPARE(split.detailSlot()->width(), expected);
        QCOMPARE(split.detailColumn()->width(), expected);
        QCOMPARE(split.seam()->width(), SplitView::seamOpenWidth);
        QCOMPARE(split.listColumn()->width(), total - SplitView::seamOpenWidth - expected);
        // List, seam and slot lie edge to edge from the left, with no gap or overlap.
        QCOMPARE(split.detailSlot()->x(), split.listColumn()->width() + SplitView::seamOpenWidth);

        // The floors act at layout only: what was stored stays stored.
        QVERIFY(sameStored(fixture.preferences->paneFraction(), fraction));
        // Writes pending changes out before a second QSettings looks the value up under its key.
        fixture.settings->sync();
        QSettings reread(fixture.settings->fileName(), QSettings::IniFormat);
        QVERIFY(sameStored(reread.value(u"paneFraction"_s).toDouble(), fraction));
    }

    // No share is set here, so the default 0.42 applies: 2000 gives 840 and 1200 gives 504, both
    // clear of the floors. The waiting comparisons leave time for the resize to reach the split.
    void theColumnFollowsTheWindowsWidth()
    {
        MainWindow &window = fixture.openWindow(QSize(860, 600));
        window.resize(2000, 600);
        QTRY_COMPARE(window.split()->detailSlot()->width(), 840);
        window.resize(1200, 600);
        QTRY_COMPARE(window.split()->detailSlot()->width(), 504);
    }

    // Asks for less than the minimum and measures the central widget, since the limit is on the
    // content and not on the frame. At 860 both floors fit together, as 340 + 380 = 720.
    void windowKeepsItsMinimumContentSize()
    {
        MainWindow &window = fixture.openWindow(QSize(300, 200));
        QVERIFY(window.centralWidget()->width() >= 860);
        QVERIFY(window.centralWidget()->height() >= 460);
        QCOMPARE(window.objectName(), u"main"_s);
        // Closing destroys the window, so whoever keeps a pointer to it needs one that notices.
        QVERIFY(window.testAttribute(Qt::WA_DeleteOnClose));
    }

    // The share is the detail column's, so it is measured from the right edge: x = 0 would be 1.0
    // and is held to 0.7, the right edge would be 0 and is held to 0.3, and the middle of 1000 is
    // 0.5. A double click goes back to the default 0.42.
    void seamGestures_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<double>("expected");
        QTest::newRow("drag to the far left") << true << u"left"_s << 0.7;
        QTest::newRow("drag to the far right") << true << u"right"_s << 0.3;
        QTest::newRow("drag to the middle") << true << u"middle"_s << 0.5;
        QTest::newRow("double click") << true << u"double"_s << 0.42;
        QTest::newRow("closed: drag") << false << u"left"_s << 0.55;
        QTest::newRow("closed: double click") << false << u"double"_s << 0.55;
    }

    void seamGestures()
    {
        QFETCH(bool, open);
        QFETCH(QString, gesture);
        QFETCH(double, expected);
        // Differs from each result expected of an open pane, so a gesture that did nothing would
        // fail. With the pane closed, this same value has to survive.
        fixture.preferences->setPaneFraction(0.55);
        MainWindow &window = fixture.openWindow(QSize(1000, 600));
        window.state().setPaneOpen(open);
        SplitView &split = *window.split();

        if (gesture == u"double")
            doubleClickSeam(split);
        else
            dragSeam(split, gesture == u"left" ? 0 : gesture == u"right" ? split.width() : split.width() / 2);
        QCOMPARE(fixture.preferences->paneFraction(), expected);
    }

    void aDragStoresTheShareEvenWhereTheFloorsOverrideIt()
    {
        MainWindow &window = fixture.openWindow(QSize(860, 600));
        // The share is (860 - 602) / 860 = 0.3, which is 258 pixels. The preference keeps 0.3
        // while the slot stays at 340, so a wider window later can honour the share.
        dragSeam(*window.split(), 860 - 258); // 0.3 of the width: below the pane's floor
        QCOMPARE(fixture.preferences->paneFraction(), 0.3);
        QCOMPARE(window.split()->detailSlot()->width(), 340);
    }

    // The seam's cursor is its own: hovering, opening and leaving never touch
    // a cursor someone else has set for the whole program.
    void theResizeCursorIsTheSeamsOwn()
    {
        MainWindow &window = fixture.openWindow();
        Seam *seam = window.split()->seam();
        // Qt sets this attribute while a widget has a cursor of its own and clears it on
        // unsetCursor(), which is how the closed seam is told apart below.
        QVERIFY(seam->testAttribute(Qt::WA_SetCursor));
        QCOMPARE(seam->cursor().shape(), Qt::SplitHCursor);

        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        window.state().setPaneOpen(false);
        QVERIFY(!seam->testAttribute(Qt::WA_SetCursor));
        // The pointer enters while the pane is closed, and the pane then opens beneath it. The
        // seam must regain its cursor without a fresh enter event.
        QEnterEvent enter(QPointF(0, 10), seam->mapTo(&window, QPointF(0, 10)),
                          seam->mapToGlobal(QPointF(0, 10)));
        QApplication::sendEvent(seam, &enter);
        window.state().setPaneOpen(true);
        QCOMPARE(seam->cursor().shape(), Qt::SplitHCursor);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(seam, &leave);

        // Override cursors form a stack. An extra pop by the seam would leave none here, an extra
        // push would show another shape, and after the single restore below the stack must be
        // empty.
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QGuiApplication::restoreOverrideCursor();
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Nothing waits in this test, so setPaneOpen() must have the whole layout done when it
    // returns. The column's 420 is 0.42 of 1000.
    void aClosedPaneIsThinClippedAndOutOfReach()
    {
        MainWindow &window = fixture.openWindow(QSize(1000, 600));
        SplitView &split = *window.split();
        window.state().setPaneOpen(false);

        QCOMPARE(split.seam()->width(), SplitView::seamClosedWidth);
        QCOMPARE(split.seam()->lineOpacity(), 0.0);
        QCOMPARE(split.listColumn()->width(), 1000 - SplitView::seamClosedWidth);
        QVERIFY(!split.detailSlot()->isVisible());
        QVERIFY(!split.detailColumn()->isEnabled());
        // The column keeps its width for when it comes back.
        QCOMPARE(split.detailColumn()->width(), 420);

        window.state().setPaneOpen(true);
        QVERIFY(split.detailSlot()->isVisible());
        QVERIFY(split.detailColumn()->isEnabled());
        QCOMPARE(split.detailSlot()->width(), 420);
        QCOMPARE(split.seam()->lineOpacity(), 1.0);
    }

    // With motion on, the slot moves while the column inside keeps its width.
    void openingAndClosingMove()
    {
        fixture.appearance.setReduceMotion(false);
        MainWindow &window = fixture.openWindow(QSize(1000, 600));
        SplitView &split = *window.split();

        window.state().setPaneOpen(false);
        QVERIFY(split.isMoving());
        QVERIFY(!split.detailColumn()->isEnabled());
        // Only a value strictly between the ends proves a gradual change; a jump would go straight
        // from 1 to 0.
        QTRY_VERIFY(split.openness() > 0 && split.openness() < 1);
        QCOMPARE(split.detailColumn()->width(), 420);
        QTRY_VERIFY(!split.isMoving());
        QVERIFY(!split.detailSlot()->isVisible());

        window.state().setPaneOpen(true);
        // The slot has to be visible from the start of the opening, or its growth could not be
        // seen.
        QVERIFY(split.detailSlot()->isVisible());
        QTRY_VERIFY(split.detailSlot()->width() > 0 && split.detailSlot()->width() < 420);
        QCOMPARE(split.detailColumn()->width(), 420);
        QTRY_VERIFY(!split.isMoving());
        QCOMPARE(split.detailSlot()->width(), 420);
    }

    // A replaced column is destroyed within the call: the QPointers are checked at once, so a
    // deleteLater() would fail. The new widgets are made without a parent and handed to the
    // window, which must place and show them immediately, the list at 1000 - 9 - 420 = 571 wide.
    void slotsTakeTheirScreens()
    {
        MainWindow &window = fixture.openWindow(QSize(1000, 600));
        QPointer<QWidget> oldList = window.split()->listColumn();
        QPointer<QWidget> oldDetail = window.split()->detailColumn();
        auto *list = new QWidget;
        auto *detail = new QWidget;
        window.setListColumn(list);
        window.setDetailColumn(detail);
        QVERIFY(!oldList);
        QVERIFY(!oldDetail);
        QCOMPARE(list->geometry(), QRect(0, 0, 1000 - 9 - 420, window.split()->height()));
        QCOMPARE(detail->width(), 420);
        QVERIFY(detail->isVisible());
        // The open state must act on the new detail column, not just on the one present when the
        // window was built.
        window.state().setPaneOpen(false);
        QVERIFY(!detail->isEnabled());
    }
};

ORVELLA_TEST_MAIN(TestMainWindowSplit)
#include "tst_mainwindowsplit.moc"

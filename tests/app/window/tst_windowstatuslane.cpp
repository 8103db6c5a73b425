// The offline badge and the passing announcement in the window as the
// program builds it, at the smallest, the default and a large size in both
// schemes: they show in a place of their own, over none of the window's
// controls, and the content stays where it was as they come and go.

#include "toolbartesting.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/listsnapshot.h"
#include "app/window/maintoolbar.h"
#include "app/window/overlayholder.h"
#include "app/window/splitview.h"
#include "app/window/windowoverlays.h"
#include "kit/theme/theme.h"
#include "renders.h"
#include "servicereach.h"
#include "shownmainwindow.h"
#include "testenvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScopeGuard>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

// Checks that the offline badge and the flash announcement can both be up without lying over a
// control or shifting the content. Each data row builds a fresh window at one size in one color
// scheme and records where the list and the split view are. It then takes the program offline,
// announces a message and waits for both holders to come to rest. Every rectangle is mapped into
// the window's coordinates, so badges, controls and content can be compared directly. Going back
// online must leave the list where it was.
class TestWindowStatusLane : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    // A QPointer turns null if the window is destroyed first, so cleanup never hands the fixture a
    // dangling pointer.
    QPointer<MainWindow> built;

    // Where `widget` is, in the window.
    QRect shownRect(const QWidget &widget) const { return {widget.mapTo(built, QPoint()), widget.size()}; }

    // Every control of the window `badge` lies over.
    QStringList controlsUnder(const QRect &badge, const OverlayHolder &holder) const
    {
        QStringList under;
        for (QWidget *control : built->findChildren<QWidget *>()) {
            // The focus policy alone would miss a button set to take no focus, so buttons count
            // whatever their policy.
            const bool acts = control->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton *>(control);
            // The holder's ancestors enclose the badge and would always intersect it, and its own
            // children are part of the notice.
            if (!acts || !control->isVisible() || holder.isAncestorOf(control) || control->isAncestorOf(&holder))
                continue;
            if (shownRect(*control).intersects(badge))
                under << QString::fromLatin1(control->metaObject()->className()) + u' ' + control->objectName();
        }
        return under;
    }

private Q_SLOTS:
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup()
    {
        // Runs after failed rows too, when built may still be null; the snapshot is released only
        // once finishWindow has returned.
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
    }

    void neitherCoversNorMoves_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("dark");
        const std::pair<const char *, QSize> sizes[] = {
            {"minimum", MainWindow::minimumContentSize}, {"default", MainWindow::defaultSize}, {"large", {1440, 900}}};
        for (const auto &[name, size] : sizes) {
            QTest::addRow("%s, light", name) << size << false;
            QTest::addRow("%s, dark", name) << size << true;
        }
    }

    void neitherCoversNorMoves()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        const ColorScheme scheme = dark ? ColorScheme::Dark : ColorScheme::Light;
        const QPalette started = QApplication::palette();
        QApplication::setPalette(qtPalette(scheme));
        // The palette belongs to the whole application, and a failing QVERIFY returns early; the
        // guard restores it on that path too, so a dark row can't color the next one.
        const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
        fixture.appearance.setColorScheme(scheme);
        Store &store = fixture.signedInStore();
        showMainWindow(fixture, snapshot, built, size);
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        // Lets events pending from the selection run first, so their effects are in the baseline
        // and aren't blamed on the badges.
        QApplication::processEvents();
        QWidget &list = *built->findChild<ItemListColumn *>();
        const QRect listBefore = shownRect(list);
        const QRect splitBefore = shownRect(*built->split());

        WindowOverlays &overlays = *built->overlays();
        QVERIFY(goOffline(fixture));
        StoreTestAccess::announce(store, u"Synced \u2014 your changes kept"_s);
        OverlayHolder &offline = *overlays.offlineHolder();
        OverlayHolder &flash = *overlays.flashHolder();
        // A holder still moving would give a passing position, not the one it settles in.
        QTRY_VERIFY(offline.isVisible() && !offline.isMoving());
        QTRY_VERIFY(flash.isVisible() && !flash.isMoving());
        QApplication::processEvents();

        const QRect offlineBadge = shownRect(*offline.content());
        const QRect flashBadge = shownRect(*flash.content());
        // A null rectangle intersects nothing, so without this the overlap checks could pass on a
        // badge that has no size.
        QVERIFY(!offlineBadge.isEmpty() && !flashBadge.isEmpty());
        QVERIFY2(controlsUnder(offlineBadge, offline).isEmpty(),
                 qPrintable(controlsUnder(offlineBadge, offline).join(u", "_s)));
        QVERIFY2(controlsUnder(flashBadge, flash).isEmpty(),
                 qPrintable(controlsUnder(flashBadge, flash).join(u", "_s)));
        // Whole on screen, and the one beside the other where both fit.
        QVERIFY(built->rect().contains(offlineBadge));
        QVERIFY(built->rect().contains(flashBadge));
        // With badges 180 and 160 wide, a lane of 400 must keep them apart, while one of 300 is
        // narrower than their 340 and lets them overlap.
        QVERIFY(!offlineBadge.intersects(flashBadge) ||
                built->toolbar()->statusLane()->width() < offlineBadge.width() + flashBadge.width());
        // Nothing of the content moved to make room.
        QCOMPARE(shownRect(list), listBefore);
        QCOMPARE(shownRect(*built->split()), splitBefore);
        keepPicture(built->grab().toImage(), u"window-status-%1x%2-%3"_s.arg(size.width()).arg(size.height())
                                                 .arg(dark ? u"dark"_s : u"light"_s));

        QVERIFY(comeBackOnline(fixture));
        QTRY_VERIFY(!offline.isVisible());
        QCOMPARE(shownRect(list), listBefore);
    }
};

ORVELLA_TEST_MAIN(TestWindowStatusLane)
#include "tst_windowstatuslane.moc"

// The main window as the user sees it, signed in over the demo list, in both
// colour sets: pane open and closed, the badges and the toast, each dialog
// and the welcome sheet. Set ORVELLA_GALLERY_DIR to keep the pictures.

#include "app/context/alertdialog.h"
#include "app/window/maintoolbar.h"
#include "app/window/mainwindowstate.h"
#include "app/window/overlayholder.h"
#include "app/window/seam.h"
#include "app/window/splitview.h"
#include "app/window/undotoast.h"
#include "app/window/welcomesheet.h"
#include "app/window/windowdialogs.h"
#include "app/window/windowoverlays.h"
#include "kit/help/welcomeview.h"
#include "kit/pills/flashbadge.h"
#include "kit/pills/offlinebadge.h"
#include "kit/theme/palette.h"
#include "kit/theme/theme.h"
#include "mainwindowtesting.h"
#include "schemeshots.h"
#include "servicereach.h"
#include "store/undocenter.h"
#include "testenvironment.h"

#include <QAbstractButton>
#include <QApplication>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestMainWindowLook : public QObject
{
    Q_OBJECT

    MainWindowFixture fixture;

private Q_SLOTS:
    void init() { QVERIFY(fixture.prepare(false)); }
    void cleanup() { fixture.finishWindow(); }

    void looks_data() { addSchemeRows(); }

    void looks()
    {
        QFETCH(ColorScheme, scheme);
        const ApplicationScheme inScheme(scheme);
        const QString suffix = schemeSuffix(scheme);
        fixture.prepareLook(scheme);
        fixture.service->account().onboarded = false;
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openWindow();
        QVERIFY(window.windowTitle().startsWith(u"Orvella — 2 due now \u00B7 1 late"_s));

        // The welcome sheet first, as a new account sees it.
        WelcomeSheet *sheet = window.welcomeSheet();
        QTRY_VERIFY(sheet->isVisible());
        keepPicture(sheet->grab().toImage(), u"mainwindow-welcome"_s + suffix);
        sheet->view()->button()->click();
        QVERIFY(!sheet->isVisible());

        // The window's background is the scheme's own.
        const Palette &palette = Palette::of(scheme);
        const QImage open = window.grab().toImage();
        keepPicture(open, u"mainwindow-open"_s + suffix);
        QCOMPARE(open.pixelColor(20, open.height() - 20).rgb(), palette.bg.rgb());
        SplitView &split = *window.split();
        const int seamLine = split.seam()->x() + SplitView::seamOpenWidth / 2;
        QCOMPARE(open.pixelColor(seamLine, 300).rgb(), palette.border.rgb());

        window.state().setPaneOpen(false);
        const QImage closed = window.grab().toImage();
        keepPicture(closed, u"mainwindow-closed"_s + suffix);
        QCOMPARE(closed.pixelColor(split.seam()->x(), 300).rgb(), palette.bg.rgb());
        window.state().setPaneOpen(true);

        // Offline with a queued edit and an announcement, and an undo offer.
        QVERIFY(goOffline(fixture));
        finish(store.toggle(store.visibleItems().constFirst()));
        StoreTestAccess::announce(store, u"Updated with changes from elsewhere"_s);
        window.undo().show(u"i-1"_s, u"Send the quarterly numbers to Dana"_s);
        WindowOverlays &overlays = *window.overlays();
        const QImage floating = window.grab().toImage();
        keepPicture(floating, u"mainwindow-overlays"_s + suffix);

        QWidget *area = window.connectedPage();
        // Both in the toolbar's free stretch, centred on its middle line:
        // side by side where both fit, else the passing one over the other.
        const QRect lane = window.toolbar()->statusLane()->geometry();
        const QRect offline = overlays.offlineHolder()->restRect();
        const QRect flash = overlays.flashHolder()->restRect();
        for (const QRect &badge : {offline, flash}) {
            QVERIFY(badge.left() >= lane.left() && badge.right() <= lane.right());
            QVERIFY(qAbs(badge.center().y() - lane.center().y()) <= 1);
        }
        if (offline.width() + WindowOverlays::badgeSpacing + flash.width() <= lane.width()) {
            QCOMPARE(flash.left(), offline.right() + 1 + WindowOverlays::badgeSpacing);
            QVERIFY(qAbs((offline.left() + flash.right()) / 2 - lane.center().x()) <= 1);
        } else {
            QVERIFY(qAbs(flash.center().x() - lane.center().x()) <= 1);
        }
        QCOMPARE(overlays.offlineHolder()->parentWidget(), window.toolbar());
        QCOMPARE(overlays.offlineBadge()->text(), u"Offline — 1 edit saved locally"_s);
        const QRect capsule = overlays.toast()->capsuleRect().translated(overlays.toastHolder()->pos());
        QCOMPARE(area->height() - (capsule.bottom() + 1), WindowOverlays::bottomGap);
        QVERIFY(qAbs(capsule.center().x() - area->width() / 2) <= 1);
        QCOMPARE(overlays.toast()->message(), u"Deleted \u201CSend the quarterly numbers to Dana\u201D"_s);
        // The toast is the surface colour with its message inside.
        // (The picture is the whole window, menus and toolbar included.)
        const QPoint inWindow = area->mapTo(&window, capsule.topLeft());
        QCOMPARE(floating.pixelColor(inWindow.x() + 8, inWindow.y() + capsule.height() / 2).rgb(),
                 palette.surface.rgb());

        // A conflict first; after the answer, the error alert; then the limit alert.
        fixture.service->setDown(false);
        fixture.service->list().seedItem({{u"title"_s, u"From the phone"_s}});
        fixture.service->list().bump();
        finish(store.sync());
        QVERIFY(store.pendingConflict());
        store.setLastError(u"Server error 500: <html><body>Bad gateway</body></html>"_s);
        store.setLimitMessage(u"Free plan: 50 open items. Finish or delete some to add more."_s);
        for (const auto &[kind, name] : {std::pair {WindowDialogs::Kind::Conflict, u"conflict"_s},
                                         std::pair {WindowDialogs::Kind::Error, u"error"_s},
                                         std::pair {WindowDialogs::Kind::Limit, u"limit"_s}}) {
            QTRY_COMPARE(window.dialogs()->currentKind(), std::optional(kind));
            AlertDialog &dialog = *window.dialogs()->current();
            QTRY_VERIFY(dialog.isVisible());
            keepPicture(dialog.grab().toImage(), u"mainwindow-"_s + name + suffix);
            dialog.buttons()->buttons().constLast()->click();
        }
        QTRY_VERIFY(!window.dialogs()->current());
    }

    // With motion on, a badge comes down from the top edge and the toast up
    // from the foot, fading in; going, each fades out and leaves.
    void overlaysSlideAndFade()
    {
        fixture.appearance.setReduceMotion(false);
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openWindow();
        WindowOverlays &overlays = *window.overlays();
        OverlayHolder &flash = *overlays.flashHolder();
        OverlayHolder &toast = *overlays.toastHolder();

        StoreTestAccess::announce(store, u"Synced"_s);
        window.undo().show(u"i-1"_s, u"Buy milk"_s);
        QVERIFY(flash.isMoving() && toast.isMoving());
        QTRY_VERIFY(flash.progress() > 0 && flash.progress() < 1);
        QVERIFY(flash.y() < flash.restRect().top());
        QVERIFY(toast.y() > toast.restRect().top());
        QTRY_VERIFY(!flash.isMoving() && !toast.isMoving());
        QCOMPARE(flash.progress(), 1.0);
        QCOMPARE(toast.pos(), toast.restRect().topLeft());

        window.undo().clear();
        QVERIFY(toast.isMoving());
        QVERIFY(toast.isVisible());
        QTRY_VERIFY(!toast.isVisible());
        QCOMPARE(toast.progress(), 0.0);
        // The leaving toast kept its words while it faded.
        QCOMPARE(overlays.toast()->message(), u"Deleted \u201CBuy milk\u201D"_s);
    }
};

ORVELLA_TEST_MAIN(TestMainWindowLook)
#include "tst_mainwindowlook.moc"

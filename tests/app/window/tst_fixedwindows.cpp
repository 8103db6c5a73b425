// The windows of one size (the settings, the welcome sheet, the delete
// confirmation, the time-zone sheet) as a Wayland compositor shows them.
// There Qt draws the title bar itself, with buttons that minimise and
// maximise whatever the window asks; weston grants a maximise whatever the
// window's size hints say, and ends the whole program when the window then
// keeps its size; a minimised window is lost where no taskbar brings it
// back. Each draws its own title bar with a close button only. GNOME's
// compositor, asked to maximise one anyway, leaves it as it is.

#include "app/account/settingswindow.h"
#include "app/account/settingswindowhost.h"
#include "app/account/settingszonesheet.h"
#include "app/editing/itemdetail.h"
#include "app/program/appidentity.h"
#include "app/window/detailcolumn.h"
#include "app/window/listsnapshot.h"
#include "app/window/mainwindowfactory.h"
#include "app/window/welcomesheet.h"
#include "mainwindowtesting.h"
#include "shownmainwindow.h"
#include "storefixture.h"
#include "waylandtesting.h"
#include "x11testmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QWindow>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

enum class Shown { Settings, Welcome, DeleteConfirmation, TimeZoneSheet };

} // namespace

Q_DECLARE_METATYPE(Shown)

class TestFixedWindows : public QObject
{
    Q_OBJECT

    MainWindowFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;
    std::unique_ptr<SettingsWindowHost> settings;
    QPointer<TimeZoneSheet> zones;

    QWidget *open(Shown shown)
    {
        if (shown == Shown::Settings || shown == Shown::TimeZoneSheet) {
            settings = std::make_unique<SettingsWindowHost>(fixture.appContext(),
                                                            SettingsWindow::Hooks {[] {}, [] { return true; }});
            settings->open();
            if (shown == Shown::Settings)
                return settings->window();
            zones = new TimeZoneSheet(std::nullopt, settings->window());
            zones->setAttribute(Qt::WA_DeleteOnClose);
            zones->show();
            return zones;
        }
        MainWindow &window = showMainWindow(fixture, snapshot, built);
        if (shown == Shown::Welcome) {
            if (!QTest::qWaitFor([&] { return window.welcomeSheet() && window.welcomeSheet()->isVisible(); },
                                 patienceMs))
                return nullptr;
            return window.welcomeSheet();
        }
        auto *column = window.findChild<DetailColumn *>();
        fixture.store->listView().setSelection(itemNamed(*fixture.store, u"Buy milk"_s)->id());
        if (!QTest::qWaitFor([&] { return column->itemDetail() && column->itemDetail()->isVisible(); },
                             patienceMs))
            return nullptr;
        ItemDetail *editor = column->itemDetail();
        auto *remove = editor->findChild<QPushButton *>(u"delete"_s);
        if (!remove)
            return nullptr;
        editor->findChild<QScrollArea *>(u"detailScroller"_s)->ensureWidgetVisible(remove);
        remove->click();
        if (!QTest::qWaitFor([&] { return editor->deleteConfirmation() && editor->deleteConfirmation()->isVisible(); },
                             patienceMs))
            return nullptr;
        return editor->deleteConfirmation();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName().startsWith(u"wayland"_s),
                 "runs as a client of a Wayland compositor: its CTest wrapper starts one");
        nameApplication();
    }

    void init() { QVERIFY(fixture.prepare()); }
    void cleanup()
    {
        delete zones;
        settings.reset();
        delete built;
        snapshot.reset();
        fixture.finishWindow();
    }

    void windowsOfOneSizeKeepItThroughAMaximiseRequest_data()
    {
        QTest::addColumn<Shown>("shown");
        QTest::newRow("settings") << Shown::Settings;
        QTest::newRow("welcome sheet") << Shown::Welcome;
        QTest::newRow("delete confirmation") << Shown::DeleteConfirmation;
        QTest::newRow("time-zone sheet") << Shown::TimeZoneSheet;
    }

    void windowsOfOneSizeKeepItThroughAMaximiseRequest()
    {
        QFETCH(Shown, shown);
        fixture.service->account().onboarded = shown != Shown::Welcome;
        fixture.signedInStore();
        QPointer<QWidget> window = open(shown);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(compositorCaughtUp());
        const QSize size = window->size();

        // Qt draws no frame round it, so none of its buttons; the window's
        // own title bar offers closing alone.
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(window->windowHandle()->frameMargins(), QMargins());
        auto *strip = window->findChild<QWidget *>(u"titleStrip"_s, Qt::FindDirectChildrenOnly);
        QVERIFY(strip && strip->isVisible());
        const QList<QAbstractButton *> buttons = strip->findChildren<QAbstractButton *>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->accessibleName(), u"Close"_s);
        QVERIFY(window->contentsRect().top() >= strip->geometry().bottom());

        // Drawn again, it keeps its size.
        window->repaint();
        QVERIFY(compositorCaughtUp());
        QCOMPARE(window->size(), size);

        // What a frame's maximise button or a compositor's shortcut asks,
        // where the compositor is one that reads the window's size hints
        // (weston, which does not, would end the program).
        if (qgetenv("ORVELLA_TEST_COMPOSITOR") != "weston") {
            window->windowHandle()->setWindowStates(Qt::WindowMaximized);
            QVERIFY(compositorCaughtUp());
            QCoreApplication::processEvents();
            window->repaint();
            QVERIFY(compositorCaughtUp());
            QVERIFY(window);
            QVERIFY(window->isVisible());
            QCOMPARE(window->size(), size);
        }

        // The close button asks the window to close, as the compositor's
        // would; the welcome sheet is answered by its own button alone.
        QSignalSpy gone(window.data(), &QObject::destroyed);
        const bool deletes = window->testAttribute(Qt::WA_DeleteOnClose);
        buttons.first()->click();
        if (shown == Shown::Welcome)
            QVERIFY(window->isVisible());
        else if (deletes)
            QTRY_COMPARE(gone.size(), 1);
        else
            QTRY_VERIFY(!window->isVisible());
        QVERIFY(compositorCaughtUp());
    }
};

ORVELLA_X11_TEST_MAIN(TestFixedWindows)

#include "tst_fixedwindows.moc"

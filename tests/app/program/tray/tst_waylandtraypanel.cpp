// The tray's panel as a Wayland compositor places it, with clicks made on the
// seat the compositor reads (its X server), as a user's are: a window may not
// place itself there, so the panel hangs from the shown main window as a
// popup, which the compositor grants only where the user's last click was in
// the program; turned down, or with the main window in the tray, it is a
// window of its own that the compositor places. Either way it opens, stays
// until the user turns elsewhere, and the program stays up.

#include "app/program/tray/tray.h"
#include "app/program/tray/traypanel.h"
#include "mainwindowtesting.h"
#include "shownmainwindow.h"
#include "waylandtesting.h"
#include "x11testmain.h"

#include <QPushButton>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Presses and entries the compositor handed one of the program's windows.
class SeatEvents : public QObject
{
public:
    explicit SeatEvents(QWindow &watched) { watched.installEventFilter(this); }

    int presses = 0;
    int entries = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        presses += event->type() == QEvent::MouseButtonPress;
        entries += event->type() == QEvent::Enter;
        return false;
    }
};

// The pointer of the X server the compositor takes its seat from.
class SeatPointer
{
public:
    SeatPointer()
        : m_display(XOpenDisplay(qgetenv("ORVELLA_TEST_SEAT_DISPLAY").constData()))
    {
    }
    ~SeatPointer()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    SeatPointer(const SeatPointer &) = delete;
    SeatPointer &operator=(const SeatPointer &) = delete;

    bool ready() const { return m_display != nullptr; }

    void moveTo(QPoint at)
    {
        XTestFakeMotionEvent(m_display, -1, at.x(), at.y(), 0);
        XFlush(m_display);
    }

    void clickAt(QPoint at)
    {
        XTestFakeMotionEvent(m_display, -1, at.x(), at.y(), 0);
        XTestFakeButtonEvent(m_display, 1, True, 0);
        XTestFakeButtonEvent(m_display, 1, False, 0);
        XFlush(m_display);
    }

private:
    Display *m_display;
};

// weston's seat screen (run-under-weston.sh): its shell's bar runs along the
// top; a maximised window fills the rest.
constexpr QPoint onTheShellsBar(800, 12);
constexpr QPoint inTheMainWindow(1100, 700);

bool hasRole(QWidget &widget, const char *role)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    return widget.windowHandle() && native->nativeResourceForWindow(role, widget.windowHandle()) != nullptr;
}

} // namespace

class TestWaylandTrayPanel : public QObject
{
    Q_OBJECT

    MainWindowFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;
    std::unique_ptr<Tray> tray;
    std::unique_ptr<SeatPointer> pointer;
    std::unique_ptr<SeatEvents> seen;

    // The main window, filling the screen under the shell's bar, with the
    // tray's panel owned by it.
    MainWindow &showMainWindow()
    {
        MainWindow &window = testsupport::showMainWindow(fixture, snapshot, built);
        window.showMaximized();
        // Clicks meant for it land on it once it fills the screen on the compositor's side.
        // (Qt takes the state at once; the size comes with the compositor's answer.)
        const QSize asked = window.size();
        if (!QTest::qWaitFor([&] { return window.width() > asked.width() && window.height() > asked.height(); },
                             patienceMs))
            qFatal("the main window was not maximised");
        window.repaint();
        if (!compositorCaughtUp())
            qFatal("the compositor ended the connection");
        seen = std::make_unique<SeatEvents>(*window.windowHandle());
        tray = std::make_unique<Tray>(*fixture.store, fixture.clock, TrayActions {});
        tray->setPanelOwner([this]() -> QWidget * { return built.data(); });
        return window;
    }

    // A click in the main window, once the program has had it.
    bool clickInTheMainWindow()
    {
        const int before = seen->presses;
        pointer->clickAt(inTheMainWindow);
        return QTest::qWaitFor([&] { return seen->presses > before; }, patienceMs);
    }

    // A click in another program (the shell's bar, as on a tray icon there),
    // handled by the compositor once the pointer's return to the main window
    // after it reaches the program.
    bool clickElsewhere()
    {
        const int before = seen->entries;
        pointer->clickAt(onTheShellsBar);
        pointer->moveTo(inTheMainWindow);
        return QTest::qWaitFor([&] { return seen->entries > before; }, patienceMs);
    }

    // The panel opened, shown, and not closed by the compositor meanwhile.
    bool panelStaysOpen()
    {
        TrayPanel &panel = tray->panel();
        return QTest::qWaitFor([&] { return panel.isVisible() && panel.windowHandle()->isExposed(); }, patienceMs) &&
            compositorCaughtUp() && (QCoreApplication::processEvents(), panel.isVisible());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName().startsWith(u"wayland"_s),
                 "runs as a client of a Wayland compositor on a seat: its CTest wrapper starts one");
        pointer = std::make_unique<SeatPointer>();
        QVERIFY2(pointer->ready(), "the seat's X server is named in ORVELLA_TEST_SEAT_DISPLAY");
    }

    void init()
    {
        QVERIFY(fixture.prepare());
        fixture.signedInStore();
    }

    void cleanup()
    {
        tray.reset();
        seen.reset();
        delete built;
        snapshot.reset();
        fixture.finishWindow();
    }

    void afterAClickInTheMainWindowThePanelHangsFromIt()
    {
        MainWindow &window = showMainWindow();
        QVERIFY(clickInTheMainWindow());
        TrayPanel &panel = tray->panel();

        tray->openPanel();
        QVERIFY(panelStaysOpen());
        QVERIFY(hasRole(panel, "xdg_popup"));
        QCOMPARE(panel.windowHandle()->transientParent(), window.windowHandle());

        // A click in another program closes it; the main window stays.
        pointer->clickAt(onTheShellsBar);
        QTRY_VERIFY(!panel.isVisible());
        QVERIFY(compositorCaughtUp());
        QVERIFY(window.isVisible());
    }

    void aPopupTurnedDownOpensAsAWindowOfItsOwn()
    {
        MainWindow &window = showMainWindow();
        QVERIFY(clickElsewhere());
        TrayPanel &panel = tray->panel();

        tray->openPanel();
        QVERIFY(panelStaysOpen());
        QVERIFY(hasRole(panel, "xdg_toplevel"));
        QVERIFY(!panel.windowHandle()->transientParent());

        // Turning to the main window closes it; the next opening after that
        // click hangs from the main window again.
        QVERIFY(clickInTheMainWindow());
        QTRY_VERIFY(!panel.isVisible());
        tray->openPanel();
        QVERIFY(panelStaysOpen());
        QVERIFY(hasRole(panel, "xdg_popup"));
        QCOMPARE(panel.windowHandle()->transientParent(), window.windowHandle());
        panel.buttons().constFirst()->click();
        QTRY_VERIFY(!panel.isVisible());
        QVERIFY(compositorCaughtUp());
        QVERIFY(window.isVisible());
    }

    void withTheMainWindowInTheTrayThePanelIsAWindowOfItsOwn()
    {
        MainWindow &window = showMainWindow();
        QVERIFY(clickInTheMainWindow());
        window.hide();
        TrayPanel &panel = tray->panel();

        tray->openPanel();
        QVERIFY(panelStaysOpen());
        QVERIFY(hasRole(panel, "xdg_toplevel"));
        QVERIFY(!panel.windowHandle()->transientParent());

        // A command closes it, and the program stays.
        panel.buttons().constFirst()->click();
        QTRY_VERIFY(!panel.isVisible());
        QVERIFY(compositorCaughtUp());
    }
};

ORVELLA_X11_TEST_MAIN(TestWaylandTrayPanel)

#include "tst_waylandtraypanel.moc"

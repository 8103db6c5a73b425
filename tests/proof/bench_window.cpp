// The program's real window under X at 10,000 items, driven the way a user
// drives it: keys and clicks sent through XTest, the repaint read through X
// DAMAGE. For each action it takes the program's processor time (all its
// threads, /proc/<pid>/task/*/schedstat) from the moment the event is sent to
// the last repaint it set off, and prints the medians:
//     window_search_cpu_10k_ms: T   a letter typed into the search and erased
//     window_tick_cpu_10k_ms: T     a row's check clicked (ticked and back)
//     window_page_cpu_10k_ms: T     Page Down and Page Up in the list
//     window_open_cpu_10k_ms: T     a row clicked, opening it in the editor
// with the time to the last repaint beside each (window_*_done_10k_ms) and
// the machine's load average before and after.
//
//     bench_window [--runs N] [--program P] [--only ACTION] [--pid-file F]
//     (needs DISPLAY, as under xvfb-run)
//
// --program runs another build of orvella-demo, to set two side by side.
// --only search|tick|page|open sends that action alone, and --pid-file
// writes the program's process id once its window is up, so that a
// profiler can be attached to one kind of action. --show-damage prints
// every rectangle each action repainted.
//
// The program starts offline from a 10,000-item snapshot, in the grouped
// "All" view at its default size (940 × 600), with no window manager.

#include "benchhome.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <poll.h>

using namespace Qt::StringLiterals;

namespace {

// Places in the window at its default size (940 × 600), the menu bar shown
// and the offline state in the toolbar: the search field, the titles of the
// first two rows under the "Due Now" header and the check of the first of
// them.
constexpr QPoint searchField {150, 115};
constexpr QPoint firstRow {120, 249};
constexpr QPoint secondRow {120, 295};
constexpr QPoint firstRowCheck {30, 258};

double processorMs(qint64 pid)
{
    double total = 0;
    const QDir tasks(u"/proc/%1/task"_s.arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + u"/schedstat"_s));
        if (stat.open(QIODevice::ReadOnly))
            total += stat.readAll().split(' ').first().toDouble() / 1e6;
    }
    return total;
}

QString loadAverage()
{
    QFile file(u"/proc/loadavg"_s);
    if (!file.open(QIODevice::ReadOnly))
        return u"?"_s;
    return QString::fromLatin1(file.readAll().split(' ').mid(0, 3).join(' '));
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

struct Repaint
{
    double doneMs = -1; // from the event sent to the last repaint
    double cpuMs = 0;
};

class WindowDriver
{
public:
    WindowDriver(Display *display, Window window, qint64 pid, bool showDamage)
        : m_display(display)
        , m_window(window)
        , m_pid(pid)
        , m_showDamage(showDamage)
    {
        XDamageQueryExtension(m_display, &m_damageEvent, &m_damageError);
        XDamageCreate(m_display, m_window, XDamageReportRawRectangles);
        Window child = 0;
        XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), 0, 0, &m_x, &m_y, &child);
        XSync(m_display, False);
        settle(300);
    }

    // Takes in the X events for a while, dropping them.
    void settle(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            drain(nullptr);
            QThread::msleep(5);
        }
    }

    void move(QPoint at) { XTestFakeMotionEvent(m_display, -1, m_x + at.x(), m_y + at.y(), 0); }

    Repaint click(QPoint at)
    {
        if (m_showDamage)
            std::fprintf(stderr, "click %d,%d\n", at.x(), at.y());
        return timed([&] {
            move(at);
            XTestFakeButtonEvent(m_display, 1, True, 0);
            XTestFakeButtonEvent(m_display, 1, False, 0);
        });
    }

    Repaint key(KeySym symbol)
    {
        const KeyCode code = XKeysymToKeycode(m_display, symbol);
        if (m_showDamage)
            std::fprintf(stderr, "key %s\n", XKeysymToString(symbol));
        return timed([&] {
            XTestFakeKeyEvent(m_display, code, True, 0);
            XTestFakeKeyEvent(m_display, code, False, 0);
        });
    }

private:
    // Returns whether a repaint of the window's content came in (a text
    // cursor's blink is not one).
    bool drain(bool *painted)
    {
        bool any = false;
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != m_damageEvent + XDamageNotify)
                continue;
            const auto *damage = reinterpret_cast<const XDamageNotifyEvent *>(&event);
            if (damage->area.width <= 4 && damage->area.height <= 40)
                continue;
            if (m_showDamage && painted)
                std::fprintf(stderr, "  damage %dx%d+%d+%d\n", damage->area.width, damage->area.height,
                             damage->area.x, damage->area.y);
            any = true;
        }
        if (painted)
            *painted = any;
        return any;
    }

    template<typename Send>
    Repaint timed(Send send)
    {
        // Quiet this long after a repaint: the action's repaint is over.
        constexpr double quietMs = 250;
        constexpr double limitMs = 4000;
        Repaint result;
        const double cpuBefore = processorMs(m_pid);
        QElapsedTimer clock;
        clock.start();
        send();
        XFlush(m_display);
        double last = -1;
        double cpuAtLast = cpuBefore;
        const int fd = ConnectionNumber(m_display);
        while (true) {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            if (now > limitMs || (last >= 0 && now > last + quietMs))
                break;
            bool painted = false;
            drain(&painted);
            if (painted) {
                last = double(clock.nsecsElapsed()) / 1e6;
                cpuAtLast = processorMs(m_pid);
            }
            pollfd wait {fd, POLLIN, 0};
            poll(&wait, 1, 2);
        }
        result.doneMs = last;
        result.cpuMs = cpuAtLast - cpuBefore;
        settle(150);
        return result;
    }

    Display *m_display;
    Window m_window;
    qint64 m_pid;
    bool m_showDamage;
    int m_damageEvent = 0;
    int m_damageError = 0;
    int m_x = 0;
    int m_y = 0;
};

// The largest viewable top-level window the process owns.
Window windowOf(Display *display, qint64 pid)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    Window best = 0;
    long bestArea = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success &&
            data && items == 1 && *reinterpret_cast<long *>(data) == pid) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
                long(attributes.width) * attributes.height > bestArea) {
                best = children[i];
                bestArea = long(attributes.width) * attributes.height;
            }
        }
        if (data)
            XFree(data);
    }
    if (children)
        XFree(children);
    return best;
}

struct Figures
{
    QList<double> cpu;
    QList<double> done;
    int missed = 0;

    void add(const Repaint &repaint)
    {
        if (repaint.doneMs < 0) {
            ++missed;
            return;
        }
        cpu << repaint.cpuMs;
        done << repaint.doneMs;
    }
};

void print(const char *name, const Figures &figures)
{
    std::printf("window_%s_cpu_10k_ms: %.1f\n", name, median(figures.cpu));
    std::printf("window_%s_done_10k_ms: %.1f\n", name, median(figures.done));
    if (figures.missed > 0)
        std::fprintf(stderr, "%s: %d actions painted nothing\n", name, figures.missed);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption runs(u"runs"_s, u"Repetitions of each action."_s, u"n"_s, u"15"_s);
    parser.addOption(runs);
    const QCommandLineOption programOption(u"program"_s, u"The orvella-demo to run."_s, u"path"_s,
                                           QStringLiteral(ORVELLA_DEMO_PROGRAM));
    parser.addOption(programOption);
    const QCommandLineOption onlyOption(u"only"_s, u"The one action to send: search, tick, page or open."_s,
                                        u"action"_s);
    parser.addOption(onlyOption);
    const QCommandLineOption pidFileOption(u"pid-file"_s, u"Where to write the program's process id."_s,
                                           u"path"_s);
    parser.addOption(pidFileOption);
    const QCommandLineOption showDamageOption(u"show-damage"_s, u"Print the rectangles each action repainted."_s);
    parser.addOption(showDamageOption);
    parser.process(app);
    const QString only = parser.value(onlyOption);
    const auto sends = [&](const QString &action) { return only.isEmpty() || only == action; };
    const int count = std::max(1, parser.value(runs).toInt());

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench_window needs a display (run under xvfb-run)\n");
        return 2;
    }
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });

    QTemporaryDir home;
    if (!home.isValid() || !orvella::bench::prepareHome(home.path(), 10000))
        return 2;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_LOGGING_RULES"_s, u"orvella.app.info=true"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    for (const char *folder : {"DATA", "CONFIG", "CACHE", "STATE"})
        environment.insert(u"XDG_%1_HOME"_s.arg(QLatin1StringView(folder)),
                           home.path() + u"/"_s + QString::fromLatin1(folder).toLower());
    environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    QProcess program;
    program.setProcessEnvironment(environment);
    // The first paint is logged, and logs go to the error stream.
    program.setProcessChannelMode(QProcess::MergedChannels);
    // Port 9 on this machine: nothing answers, the program starts offline.
    program.start(parser.value(programOption), {u"--service"_s, u"http://127.0.0.1:9"_s, u"--token-file"_s,
                                                          home.filePath(u"token"_s)});
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    program.waitForStarted(10000);
    while (clock.elapsed() < 60000 && program.state() == QProcess::Running && !output.contains("first_paint_ms:")) {
        program.waitForReadyRead(50);
        output += program.readAllStandardOutput();
    }
    const qint64 pid = program.processId();
    Window window = 0;
    while (clock.elapsed() < 60000 && program.state() == QProcess::Running && !(window = windowOf(display, pid)))
        QThread::msleep(50);
    if (!window) {
        std::fprintf(stderr, "the program's window did not show: %s\n",
                     program.readAllStandardError().left(2000).constData());
        return 2;
    }
    // The start's own work (the snapshot's write, the first sync's attempt) ends.
    QThread::sleep(3);
    if (parser.isSet(pidFileOption)) {
        QFile pidFile(parser.value(pidFileOption));
        if (pidFile.open(QIODevice::WriteOnly))
            pidFile.write(QByteArray::number(pid) + '\n');
        pidFile.close();
        // Time for the profiler to attach.
        QThread::sleep(2);
    }

    const QString loadBefore = loadAverage();
    WindowDriver driver(display, window, pid, parser.isSet(showDamageOption));
    Figures search, tick, page, open;

    if (sends(u"search"_s)) {
        driver.click(searchField);
        for (int run = 0; run < count; ++run) {
            search.add(driver.key(XK_r));
            search.add(driver.key(XK_BackSpace));
        }
    }
    if (sends(u"open"_s) || sends(u"page"_s)) {
        for (int run = 0; run < (sends(u"open"_s) ? count : 1); ++run) {
            open.add(driver.click(secondRow));
            open.add(driver.click(firstRow));
        }
    }
    // The first row is selected and the list has the keyboard.
    if (sends(u"page"_s)) {
        for (int run = 0; run < count; ++run) {
            page.add(driver.key(XK_Page_Down));
            page.add(driver.key(XK_Page_Up));
        }
    }
    // Each tick moves the row down among the done items of its group, and
    // the next open item comes up to be ticked next.
    if (sends(u"tick"_s)) {
        for (int run = 0; run < count; ++run)
            tick.add(driver.click(firstRowCheck));
    }
    const QString loadAfter = loadAverage();

    if (sends(u"search"_s))
        print("search", search);
    if (sends(u"tick"_s))
        print("tick", tick);
    if (sends(u"page"_s))
        print("page", page);
    if (sends(u"open"_s))
        print("open", open);
    std::printf("window_load_average: %s, then %s\n", qPrintable(loadBefore), qPrintable(loadAfter));
    std::fflush(stdout);

    program.kill();
    program.waitForFinished(10000);
    XCloseDisplay(display);
    const bool complete = (!sends(u"search"_s) || !search.cpu.isEmpty()) && (!sends(u"tick"_s) || !tick.cpu.isEmpty()) &&
        (!sends(u"page"_s) || !page.cpu.isEmpty()) && (!sends(u"open"_s) || !open.cpu.isEmpty());
    return complete ? 0 : 1;
}

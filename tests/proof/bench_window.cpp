// The program's real window under X, driven the way a user drives it: keys,
// clicks and the wheel sent through XTest, the repaint read through X
// DAMAGE. For each action it takes the program's processor time (all its
// threads, /proc/<pid>/task/*/schedstat) from the moment the event is sent to
// the last repaint it set off, and prints the medians. At 10,000 items:
//     window_search_cpu_10k_ms: T   a letter typed into the search and erased
//     window_tick_cpu_10k_ms: T     a row's check clicked
//     window_page_cpu_10k_ms: T     Page Down and Page Up in the list
//     window_wheel_cpu_10k_ms: T    a notch of the wheel down and up
//     window_open_cpu_10k_ms: T     a row's title clicked, opening it in the editor
//     window_select_cpu_10k_ms: T   a row clicked on its padding, above the title
//     window_ai_open_cpu_ms: T      the AI pane opened from the toolbar (and _close_: closed by Back)
//     window_people_open_cpu_ms: T  People, likewise
//     window_connections_open_cpu_ms: T  Connections, by its shortcut
// and against the stand-in service's demo list, which has an update pending:
//     window_review_open_cpu_ms: T  the AI pane opened on the update's review (and _close_)
//     idle_cpu_review_pct: P        the program left alone with the review open, as a share of a core
//     idle_wakeups_review_per_s: W  its threads' context switches a second meanwhile
//     idle_cpu_pane_pct, idle_wakeups_pane_per_s: the same with People open instead
// and against an update of 20,000 new tasks:
//     window_review_open_cpu_20k_lines_ms: T  its review opened (and _close_)
// (both reviews' opening and closing run to the frame that paints where the
// lines stand, and any repaint after it, not to the pressed button's frame)
// with the time to the last repaint (window_*_done_*ms) and the number of
// repaints (window_*_repaints_*) beside each, and the machine's load average
// before and after.
//
// The program answers where its controls are and what they show
// (orvella-demo --probe): every click aims at a control where the program
// says it is, and every action is checked to have happened (the search field
// holds the letter, the list scrolled, the row is ticked, the editor shows
// the item, the pane is open or closed). An action that did not happen is an
// error: its figure is not printed and the run fails.
//
//     bench_window [--runs N] [--program P] [--items N] [--only ACTION] [--pid-file F] [--show-damage]
//                  [--idle-seconds S]
//     (needs DISPLAY, as under xvfb-run)
//
// --program runs another build of orvella-demo, to set two side by side.
// --items starts the program from a list of that many items instead (the
// figures are named for it: window_tick_cpu_50k_ms at 50,000).
// --only search|tick|page|wheel|open|select|panes|review sends those actions
// alone, list the six on the list, and --pid-file writes the program's process id once its window is
// up, so that a profiler can be attached to one kind of action (with --only review, that of the
// program reviewing the long update, once its review shows).
// --show-damage prints every rectangle each action repainted.
//
// The program starts offline from a 10,000-item snapshot, in the grouped
// "All" view at its default size (940 × 600), with no window manager.

#include "benchhome.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRegion>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <poll.h>

using namespace Qt::StringLiterals;

namespace {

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

// Context switches of all the process's threads so far: each wake-up is one at least.
qint64 contextSwitches(qint64 pid)
{
    qint64 total = 0;
    const QDir tasks(u"/proc/%1/task"_s.arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task + u"/status"_s));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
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

QRect rectOf(const QJsonValue &value)
{
    const QJsonArray box = value.toArray();
    if (box.size() != 4)
        return {};
    return {box.at(0).toInt(), box.at(1).toInt(), box.at(2).toInt(), box.at(3).toInt()};
}

struct Repaint
{
    double doneMs = -1; // from the event sent to the last repaint
    double cpuMs = 0;
    // Bursts of damage, each a repaint of the window.
    int repaints = 0;
};

// The program under test, started with --probe: it answers where its
// controls are and what they show.
class Program
{
public:
    bool start(const QString &path, const QStringList &arguments, const QProcessEnvironment &environment)
    {
        m_process.setProcessEnvironment(environment);
        // The first paint is logged, and logs go to the error stream.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(path, arguments + QStringList {u"--probe"_s});
        return m_process.waitForStarted(10000);
    }

    // Waits for a line that starts with `start` (or holds it, with `anywhere`).
    bool awaitLine(const QByteArray &start, int limitMs, QByteArray *line = nullptr, bool anywhere = false)
    {
        QElapsedTimer clock;
        clock.start();
        while (true) {
            qsizetype end = 0;
            while ((end = m_output.indexOf('\n')) >= 0) {
                const QByteArray next = m_output.left(end);
                m_output.remove(0, end + 1);
                if (anywhere ? next.contains(start) : next.startsWith(start)) {
                    if (line)
                        *line = next;
                    return true;
                }
            }
            if (clock.elapsed() > limitMs || m_process.state() != QProcess::Running)
                return false;
            m_process.waitForReadyRead(50);
            m_output += m_process.readAll();
        }
    }

    // What the window shows now; `itemId` adds that item's row.
    QJsonObject probe(const QString &itemId = {})
    {
        m_process.write("probe " + itemId.toUtf8() + '\n');
        QByteArray line;
        if (!awaitLine("probe ", 10000, &line))
            return {};
        return QJsonDocument::fromJson(line.mid(6)).object();
    }

    // Whether the program said `start` since last asked, without waiting.
    bool said(const QByteArray &start)
    {
        m_process.waitForReadyRead(0);
        m_output += m_process.readAll();
        bool heard = false;
        qsizetype from = 0;
        qsizetype end = 0;
        while ((end = m_output.indexOf('\n', from)) >= 0) {
            if (m_output.sliced(from, end - from).startsWith(start)) {
                m_output.remove(from, end - from + 1);
                heard = true;
            } else {
                from = end + 1;
            }
        }
        return heard;
    }

    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() == QProcess::Running; }
    QByteArray output() const { return m_output; }

    void stop()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
    QByteArray m_output;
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
        m_damage = XDamageCreate(m_display, m_window, XDamageReportRawRectangles);
        Window child = 0;
        XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), 0, 0, &m_x, &m_y, &child);
        XSync(m_display, False);
        settle(300);
    }

    ~WindowDriver()
    {
        XDamageDestroy(m_display, m_damage);
        XSync(m_display, False);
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

    void move(QPoint at)
    {
        XTestFakeMotionEvent(m_display, -1, m_x + at.x(), m_y + at.y(), 0);
        XFlush(m_display);
    }

    // With `awaited`, the click's repaint goes on until frames have painted
    // all of that part of the window (a pane's content, not the button)
    // and, with `drawn`, until it holds: the program says it drew what the
    // action is for, not a frame before it.
    Repaint click(QPoint at, const QRect &awaited = {}, const std::function<bool()> &drawn = {})
    {
        if (m_showDamage)
            std::fprintf(stderr, "click %d,%d\n", at.x(), at.y());
        // The pointer comes to the control first, as a hand brings it: the
        // hover's repaint is not the click's.
        move(at);
        settle(100);
        return timed(
            [&] {
                XTestFakeButtonEvent(m_display, 1, True, 0);
                XTestFakeButtonEvent(m_display, 1, False, 0);
            },
            awaited, drawn);
    }

    // One notch of the wheel over `at`, down or up.
    Repaint wheel(QPoint at, bool down)
    {
        if (m_showDamage)
            std::fprintf(stderr, "wheel %s\n", down ? "down" : "up");
        move(at);
        settle(100);
        const unsigned button = down ? 5 : 4;
        return timed([&] {
            XTestFakeButtonEvent(m_display, button, True, 0);
            XTestFakeButtonEvent(m_display, button, False, 0);
        });
    }

    Repaint key(KeySym symbol, std::initializer_list<KeySym> modifiers = {})
    {
        const KeyCode code = XKeysymToKeycode(m_display, symbol);
        if (m_showDamage)
            std::fprintf(stderr, "key %s\n", XKeysymToString(symbol));
        return timed([&] {
            for (const KeySym modifier : modifiers)
                XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, modifier), True, 0);
            XTestFakeKeyEvent(m_display, code, True, 0);
            XTestFakeKeyEvent(m_display, code, False, 0);
            for (const KeySym modifier : modifiers)
                XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, modifier), False, 0);
        });
    }

private:
    // Returns whether a repaint of the window's content came in (a text
    // cursor's blink is not one); what it painted joins `region`.
    bool drain(bool *painted, QRegion *region = nullptr)
    {
        bool any = false;
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != m_damageEvent + XDamageNotify)
                continue;
            const auto *damage = reinterpret_cast<const XDamageNotifyEvent *>(&event);
            // A text cursor's blink, every half second: the cursor and a
            // glyph's width either side of it.
            if (damage->area.width <= 12 && damage->area.height <= 40)
                continue;
            const QRect area(damage->area.x, damage->area.y, damage->area.width, damage->area.height);
            if (std::any_of(m_ignored.cbegin(), m_ignored.cend(), [&](const QRect &part) { return part.contains(area); }))
                continue;
            if (m_showDamage && painted)
                std::fprintf(stderr, "  damage %dx%d+%d+%d\n", damage->area.width, damage->area.height,
                             damage->area.x, damage->area.y);
            any = true;
            if (region)
                *region += area;
        }
        if (painted)
            *painted = any;
        return any;
    }

    // From the event sent to the last repaint it set off. With `awaited`,
    // no quiet counts until repaints have covered that part of the window:
    // the first repaint is often the pressed button's alone, and the work
    // the action asked for can outlast any quiet before its frame.
    template<typename Send>
    Repaint timed(Send send, const QRect &awaited = {}, const std::function<bool()> &drawn = {})
    {
        // Quiet this long after a repaint: the action's repaint is over.
        // Longer than the half second a late repaint was once seen to take.
        constexpr double quietMs = 700;
        // A frame awaited is waited for as long as a user would look at a
        // frozen window before calling it hung.
        const double limitMs = awaited.isEmpty() ? 4000 : 120000;
        // Damage closer than this to the last belongs to the same repaint.
        constexpr double burstMs = 8;
        Repaint result;
        // What was said before the action is not its.
        if (drawn)
            drawn();
        bool wasDrawn = !drawn;
        const double cpuBefore = processorMs(m_pid);
        QElapsedTimer clock;
        clock.start();
        send();
        XFlush(m_display);
        double last = -1;
        double cpuAtLast = cpuBefore;
        QRegion paintedRegion;
        const auto covered = [&] {
            return wasDrawn && (awaited.isEmpty() || (QRegion(awaited) - paintedRegion).isEmpty());
        };
        const int fd = ConnectionNumber(m_display);
        while (true) {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            if (now > limitMs)
                break;
            if (covered() && ((last >= 0 && now > last + quietMs) || (last < 0 && now > quietMs * 2)))
                break;
            // Heard before the frame it draws is taken in: the frame is
            // flushed after the drawing is said.
            wasDrawn = wasDrawn || drawn();
            bool painted = false;
            drain(&painted, &paintedRegion);
            if (painted) {
                const double at = double(clock.nsecsElapsed()) / 1e6;
                if (last < 0 || at - last > burstMs)
                    ++result.repaints;
                last = at;
                cpuAtLast = processorMs(m_pid);
            }
            pollfd wait {fd, POLLIN, 0};
            poll(&wait, 1, 2);
        }
        result.doneMs = covered() ? last : -1;
        result.cpuMs = cpuAtLast - cpuBefore;
        return result;
    }

public:
    // Repaints within these rectangles (a glow's breath) are not an action's.
    void ignore(QList<QRect> parts) { m_ignored = std::move(parts); }

private:
    Display *m_display;
    Window m_window;
    QList<QRect> m_ignored;
    qint64 m_pid;
    bool m_showDamage;
    Damage m_damage = 0;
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
    QList<double> repaints;
    int failed = 0;
};

// Every figure by name, in the order first named, and what went wrong.
class Report
{
public:
    // Adds `repaint` to the figures of `name` if `happened`, or counts an error.
    void add(const QString &name, const Repaint &repaint, bool happened, const QString &why)
    {
        Figures &figures = at(name);
        if (!happened || repaint.doneMs < 0) {
            ++figures.failed;
            std::fprintf(stderr, "%s: %s\n", qPrintable(name),
                         qPrintable(!happened ? u"did not happen: "_s + why : u"painted nothing"_s));
            return;
        }
        figures.cpu << repaint.cpuMs;
        figures.done << repaint.doneMs;
        figures.repaints << repaint.repaints;
    }

    void fail(const QString &name, const QString &why)
    {
        ++at(name).failed;
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(why));
    }

    bool print() const
    {
        bool complete = true;
        for (const QString &name : m_order) {
            const Figures &figures = m_figures.at(name);
            const QString stem = name.section(u'|', 0, 0);
            const QString suffix = name.section(u'|', 1, 1);
            if (figures.failed > 0 || figures.cpu.isEmpty()) {
                std::printf("window_%s_cpu_%sms: error (%d of %lld did not happen)\n", qPrintable(stem),
                            qPrintable(suffix), figures.failed, figures.failed + figures.cpu.size());
                complete = false;
                continue;
            }
            std::printf("window_%s_cpu_%sms: %.1f\n", qPrintable(stem), qPrintable(suffix), median(figures.cpu));
            std::printf("window_%s_done_%sms: %.1f\n", qPrintable(stem), qPrintable(suffix), median(figures.done));
            const QString tail = suffix.isEmpty() ? QString() : u"_"_s + suffix.chopped(1);
            std::printf("window_%s_repaints%s: %.0f\n", qPrintable(stem), qPrintable(tail), median(figures.repaints));
        }
        std::fflush(stdout);
        return complete;
    }

private:
    Figures &at(const QString &name)
    {
        if (!m_figures.contains(name))
            m_order << name;
        return m_figures[name];
    }

    QStringList m_order;
    std::map<QString, Figures> m_figures;
};

QProcessEnvironment programEnvironment(const QString &home)
{
    QProcessEnvironment environment = orvella::bench::windowedEnvironment(home);
    environment.insert(u"QT_LOGGING_RULES"_s, u"orvella.app.info=true"_s);
    return environment;
}

// Waits for the program's main window; 0 when it does not show.
Window awaitWindow(Display *display, Program &program)
{
    // Logged with its category before it.
    if (!program.awaitLine("first_paint_ms:", 60000, nullptr, true))
        return 0;
    Window window = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000 && program.running() && !(window = windowOf(display, program.pid())))
        QThread::msleep(50);
    return window;
}

// Waits, asking the program, until `ready` holds of what it shows.
bool awaitState(Program &program, const std::function<bool(const QJsonObject &)> &ready, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < limitMs) {
        if (ready(program.probe()))
            return true;
        QThread::msleep(100);
    }
    return false;
}

QJsonArray rowsOf(const QJsonObject &facts)
{
    return facts[u"list"_s][u"rows"_s].toArray();
}

// The processor share and context switches a second of a program left alone.
struct Idle
{
    double cpuPercent = -1;
    double wakeupsPerSecond = -1;
};

Idle idleFor(qint64 pid, int seconds)
{
    // Whatever the last action set off ends first, and a caret the click
    // set blinking comes to rest (after ten seconds, as the desktop's do):
    // the figure is that of a screen left open, not of its first moments.
    QThread::sleep(12);
    const double cpuBefore = processorMs(pid);
    const qint64 switchesBefore = contextSwitches(pid);
    QElapsedTimer clock;
    clock.start();
    QThread::sleep(seconds);
    const double elapsedMs = double(clock.nsecsElapsed()) / 1e6;
    return {(processorMs(pid) - cpuBefore) / elapsedMs * 100.0,
            double(contextSwitches(pid) - switchesBefore) / (elapsedMs / 1000.0)};
}

// The actions on the list, offline; `size` names the list's size in the figures ("10k_").
void driveList(WindowDriver &driver, Program &program, Report &report, int count, const QString &size,
               const std::function<bool(const QString &)> &sends)
{
    const auto figureOf = [&](const char *action) { return QString::fromLatin1(action) + u"|"_s + size; };
    const QJsonObject start = program.probe();
    const int allRows = start[u"list"_s][u"rowCount"_s].toInt();
    if (sends(u"search"_s)) {
        const QRect field = rectOf(start[u"search"_s][u"rect"_s]);
        driver.click(field.center());
        for (int run = 0; run < count; ++run) {
            Repaint typed = driver.key(XK_r);
            QJsonObject now = program.probe();
            const int narrowed = now[u"list"_s][u"rowCount"_s].toInt();
            report.add(figureOf("search"), typed, now[u"search"_s][u"text"_s].toString() == u"r"_s && narrowed < allRows,
                       u"the search holds \"%1\", %2 rows"_s.arg(now[u"search"_s][u"text"_s].toString()).arg(narrowed));
            const Repaint erased = driver.key(XK_BackSpace);
            now = program.probe();
            report.add(figureOf("search"), erased,
                       now[u"search"_s][u"text"_s].toString().isEmpty() && now[u"list"_s][u"rowCount"_s].toInt() == allRows,
                       u"the search holds \"%1\""_s.arg(now[u"search"_s][u"text"_s].toString()));
        }
    }
    // Two rows of the list, each clicked on its title: the editor follows.
    const auto openRow = [&](int index, const QString &figure, bool onPadding) {
        const QJsonArray rows = rowsOf(program.probe());
        if (rows.size() <= index) {
            report.fail(figure, u"no row %1 on screen"_s.arg(index));
            return;
        }
        const QJsonObject row = rows.at(index).toObject();
        const QString id = row[u"id"_s].toString();
        const QRect title = rectOf(row[u"title"_s]);
        const QRect rect = rectOf(row[u"rect"_s]);
        // The padding: the row's own band above its title, where no control lies.
        const QPoint at = onPadding ? QPoint(title.center().x(), rect.top() + 2) : title.center();
        const Repaint repaint = driver.click(at);
        const QJsonObject now = program.probe();
        report.add(figure, repaint,
                   now[u"list"_s][u"selected"_s].toString() == id && now[u"editor"_s].toString() == id,
                   u"selected %1, editor %2, wanted %3"_s.arg(now[u"list"_s][u"selected"_s].toString(),
                                                             now[u"editor"_s].toString(), id));
    };
    if (sends(u"open"_s) || sends(u"page"_s) || sends(u"wheel"_s)) {
        for (int run = 0; run < (sends(u"open"_s) ? count : 1); ++run) {
            openRow(2, figureOf("open"), false);
            openRow(1, figureOf("open"), false);
        }
    }
    if (sends(u"select"_s)) {
        for (int run = 0; run < count; ++run) {
            openRow(3, figureOf("select"), true);
            openRow(2, figureOf("select"), true);
        }
    }
    // A selected row: the list has the keyboard.
    // A page key moves the current row a page, and scrolls only when that
    // row would leave the screen; the wheel scrolls alone.
    const auto scrolled = [&](const QString &figure, const std::function<Repaint()> &send, bool down,
                              bool movesSelection) {
        const QJsonObject was = program.probe();
        const int before = was[u"list"_s][u"scroll"_s].toInt();
        const QString selectedBefore = was[u"list"_s][u"selected"_s].toString();
        const Repaint repaint = send();
        const QJsonObject now = program.probe();
        const int after = now[u"list"_s][u"scroll"_s].toInt();
        const QString selected = now[u"list"_s][u"selected"_s].toString();
        const bool moved = down ? after > before : after < before;
        report.add(figure, repaint, moved || (movesSelection && !selected.isEmpty() && selected != selectedBefore),
                   u"the list stood at %1 and then at %2, the selection %3 and then %4"_s.arg(before).arg(after).arg(
                       selectedBefore, selected));
    };
    if (sends(u"page"_s)) {
        if (!program.probe()[u"list"_s][u"hasFocus"_s].toBool())
            report.fail(figureOf("page"), u"the list does not have the keyboard"_s);
        for (int run = 0; run < count; ++run) {
            scrolled(figureOf("page"), [&] { return driver.key(XK_Page_Down); }, true, true);
            scrolled(figureOf("page"), [&] { return driver.key(XK_Page_Up); }, false, true);
        }
    }
    if (sends(u"wheel"_s)) {
        const QRect viewport = rectOf(program.probe()[u"list"_s][u"viewport"_s]);
        for (int run = 0; run < count; ++run) {
            scrolled(figureOf("wheel"), [&] { return driver.wheel(viewport.center(), true); }, true, false);
            scrolled(figureOf("wheel"), [&] { return driver.wheel(viewport.center(), false); }, false, false);
        }
    }
    // Each tick moves the row down among the done items of its group, and
    // the next open item comes up to be ticked next.
    if (sends(u"tick"_s)) {
        const auto openRowOnScreen = [](const QJsonObject &facts) {
            const QRect viewport = rectOf(facts[u"list"_s][u"viewport"_s]);
            for (const QJsonValue &row : rowsOf(facts)) {
                if (!row[u"done"_s].toBool() && viewport.contains(rectOf(row[u"check"_s])))
                    return row.toObject();
            }
            return QJsonObject();
        };
        for (int run = 0; run < count; ++run) {
            QJsonObject target = openRowOnScreen(program.probe());
            if (target.isEmpty()) {
                // Ticked rows hold their places while the pointer is over the
                // list: it leaves, and they go down among the done ones.
                driver.move(QPoint(2, 2));
                awaitState(program, [&](const QJsonObject &facts) { return !openRowOnScreen(facts).isEmpty(); }, 20000);
                driver.settle(500);
                target = openRowOnScreen(program.probe());
            }
            if (target.isEmpty()) {
                report.fail(figureOf("tick"), u"no open row's check on screen"_s);
                break;
            }
            const QString id = target[u"id"_s].toString();
            const Repaint repaint = driver.click(rectOf(target[u"check"_s]).center());
            const QJsonObject after = program.probe(id);
            report.add(figureOf("tick"), repaint, after[u"item"_s][u"done"_s].toBool(),
                       u"%1 is still open"_s.arg(id));
        }
    }
}

// A side pane opened and closed by its Back button.
void openAndClosePane(WindowDriver &driver, Program &program, Report &report, const QString &name,
                      const std::function<Repaint()> &open, const std::function<bool(const QJsonObject &)> &shows)
{
    const Repaint opened = open();
    const QJsonObject now = program.probe();
    report.add(name + u"_open|"_s, opened, shows(now),
               u"the pane shown is %1"_s.arg(now[u"pane"_s].toString(u"none"_s)));
    const QRect back = rectOf(now[u"back"_s]);
    if (back.isEmpty()) {
        report.fail(name + u"_close|"_s, u"no Back button"_s);
        return;
    }
    const Repaint closed = driver.click(back.center());
    const QJsonObject after = program.probe();
    report.add(name + u"_close|"_s, closed, after[u"pane"_s].isNull(),
               u"the pane shown is %1"_s.arg(after[u"pane"_s].toString()));
}

bool isPane(const QJsonObject &facts, const char *className)
{
    return facts[u"pane"_s].toString() == QLatin1StringView(className);
}

void drivePanes(WindowDriver &driver, Program &program, Report &report, int count)
{
    for (int run = 0; run < count; ++run) {
        openAndClosePane(
            driver, program, report, u"ai"_s,
            [&] { return driver.click(rectOf(program.probe()[u"aiAssistant"_s]).center()); },
            [](const QJsonObject &facts) { return isPane(facts, "orvella::AIPane"); });
        openAndClosePane(
            driver, program, report, u"people"_s,
            [&] { return driver.click(rectOf(program.probe()[u"people"_s]).center()); },
            [](const QJsonObject &facts) { return isPane(facts, "orvella::PeoplePane"); });
        openAndClosePane(
            driver, program, report, u"connections"_s,
            [&] { return driver.key(XK_C, {XK_Control_L, XK_Shift_L}); },
            [](const QJsonObject &facts) { return isPane(facts, "orvella::ConnectionsWindow"); });
    }
}

// Tells a profiler which process to attach to, and gives it time to.
void writePidFile(const QString &path, qint64 pid)
{
    QFile pidFile(path);
    if (pidFile.open(QIODevice::WriteOnly))
        pidFile.write(QByteArray::number(pid) + '\n');
    pidFile.close();
    QThread::sleep(2);
}

// The review of the stand-in's pending update: opened from the toolbar and
// closed, then left open and alone; then People left open and alone. With
// `lines`, an update of that many new tasks, opened and closed only.
bool driveReview(Display *display, const QString &program, const QString &standinProgram, const QString &home,
                 Report &report, int count, int idleSeconds, bool showDamage, int lines = 0,
                 const QString &pidFilePath = {})
{
    QProcess standin;
    standin.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList standinArguments {u"--port"_s, u"0"_s, u"--token-file"_s, home + u"/token"_s};
    if (lines > 0)
        standinArguments << u"--proposal-lines"_s << QString::number(lines);
    const QString figure = lines > 0 ? u"|%1k_lines_"_s.arg(lines / 1000) : u"|"_s;
    standin.start(standinProgram, standinArguments);
    QByteArray served;
    QElapsedTimer clock;
    clock.start();
    standin.waitForStarted(10000);
    while (clock.elapsed() < 20000 && standin.state() == QProcess::Running && !served.contains("http://")) {
        standin.waitForReadyRead(50);
        served += standin.readAllStandardOutput();
    }
    const qsizetype at = served.indexOf("http://");
    if (at < 0) {
        std::fprintf(stderr, "the stand-in service did not start\n");
        return false;
    }
    const QString origin = QString::fromUtf8(served.mid(at).split('\n').first().trimmed());
    Program app;
    app.start(program, {u"--service"_s, origin, u"--token-file"_s, home + u"/token"_s},
              programEnvironment(home + u"/review"_s + (lines > 0 ? QString::number(lines) : QString())));
    const Window window = awaitWindow(display, app);
    bool ok = window != 0;
    if (!ok)
        std::fprintf(stderr, "the program's window did not show: %s\n", app.output().left(2000).constData());
    // The update comes with the first refresh, a moment after the window.
    const auto reviewShown = [](const QJsonObject &facts) {
        return facts[u"review"_s].toBool() && facts[u"glowBreathing"_s].toBool();
    };
    if (ok) {
        WindowDriver driver(display, window, app.pid(), showDamage);
        ok = awaitState(
            app,
            [&](const QJsonObject &facts) {
                if (!facts[u"welcome"_s].isNull()) {
                    driver.click(rectOf(facts[u"welcome"_s]).center());
                    return false;
                }
                if (reviewShown(facts))
                    return true;
                if (facts[u"pane"_s].isNull() && !facts[u"aiAssistant"_s].isNull())
                    driver.click(rectOf(facts[u"aiAssistant"_s]).center());
                return false;
            },
            60000);
        if (!ok)
            report.fail(u"review_open"_s + figure, u"the update's review never showed"_s);
        // The glow breathes on: its repaints go on through every action here.
        QList<QRect> band;
        for (const QJsonValue &part : app.probe()[u"glowBand"_s].toArray())
            band.append(rectOf(part));
        driver.ignore(band);
        // Opening and closing end with the frame that paints where the lines
        // stand: their own, or what takes their place.
        const QRect linesShown = rectOf(app.probe()[u"reviewLines"_s]);
        if (ok && linesShown.isEmpty()) {
            report.fail(u"review_open"_s + figure, u"no line of the review in sight"_s);
            ok = false;
        }
        if (ok && !pidFilePath.isEmpty())
            writePidFile(pidFilePath, app.pid());
        for (int run = 0; ok && run < count; ++run) {
            const Repaint closed = driver.click(rectOf(app.probe()[u"back"_s]).center(), linesShown);
            QJsonObject now = app.probe();
            report.add(u"review_close"_s + figure, closed, now[u"pane"_s].isNull(), u"a pane is still shown"_s);
            const Repaint opened = driver.click(rectOf(now[u"aiAssistant"_s]).center(), linesShown,
                                                [&app] { return app.said("drawn review lines"); });
            now = app.probe();
            report.add(u"review_open"_s + figure, opened, reviewShown(now), u"no review with its glow"_s);
            ok = reviewShown(now);
        }
        if (ok && lines == 0) {
            const Idle review = idleFor(app.pid(), idleSeconds);
            std::printf("idle_cpu_review_pct: %.3f\n", review.cpuPercent);
            std::printf("idle_wakeups_review_per_s: %.1f\n", review.wakeupsPerSecond);
            driver.click(rectOf(app.probe()[u"back"_s]).center());
            driver.click(rectOf(app.probe()[u"people"_s]).center());
            if (isPane(app.probe(), "orvella::PeoplePane")) {
                const Idle people = idleFor(app.pid(), idleSeconds);
                std::printf("idle_cpu_pane_pct: %.3f\n", people.cpuPercent);
                std::printf("idle_wakeups_pane_per_s: %.1f\n", people.wakeupsPerSecond);
            } else {
                report.fail(u"people_open|"_s, u"People did not open"_s);
            }
            std::fflush(stdout);
        }
    }
    app.stop();
    standin.kill();
    standin.waitForFinished(10000);
    return ok;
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
    const QCommandLineOption onlyOption(
        u"only"_s, u"The actions to send: search, tick, page, wheel, open, select, panes or review."_s, u"action"_s);
    parser.addOption(onlyOption);
    const QCommandLineOption pidFileOption(u"pid-file"_s, u"Where to write the program's process id."_s,
                                           u"path"_s);
    parser.addOption(pidFileOption);
    const QCommandLineOption showDamageOption(u"show-damage"_s, u"Print the rectangles each action repainted."_s);
    parser.addOption(showDamageOption);
    const QCommandLineOption idleOption(u"idle-seconds"_s, u"How long each idle figure is measured."_s, u"s"_s,
                                        u"10"_s);
    parser.addOption(idleOption);
    const QCommandLineOption itemsOption(u"items"_s, u"How many items the list holds."_s, u"n"_s, u"10000"_s);
    parser.addOption(itemsOption);
    parser.process(app);
    const QString only = parser.value(onlyOption);
    static const QStringList listActions {u"search"_s, u"tick"_s, u"page"_s, u"wheel"_s, u"open"_s, u"select"_s};
    const auto sends = [&](const QString &action) {
        return only.isEmpty() || only == action || (only == u"list"_s && listActions.contains(action));
    };
    const int items = parser.value(itemsOption).toInt();
    if (items < 100) {
        std::fprintf(stderr, "--items wants a list of at least 100 items\n");
        return 2;
    }
    const QString size = items % 1000 == 0 ? u"%1k_"_s.arg(items / 1000) : u"%1_"_s.arg(items);
    const int count = std::max(1, parser.value(runs).toInt());

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench_window needs a display (run under xvfb-run)\n");
        return 2;
    }
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    orvella::testsupport::PrivateBus bus;
    if (!orvella::bench::useOwnSessionBus(bus)) {
        std::fprintf(stderr, "bench_window could not start a session bus (dbus-daemon)\n");
        return 2;
    }

    QTemporaryDir home;
    if (!home.isValid() || !orvella::bench::prepareHome(home.path(), items))
        return 2;
    const QString loadBefore = loadAverage();
    Report report;
    bool ran = true;
    if (!(only == u"review"_s)) {
        Program program;
        // Port 9 on this machine: nothing answers, the program starts offline.
        program.start(parser.value(programOption),
                      {u"--service"_s, u"http://127.0.0.1:9"_s, u"--token-file"_s, home.filePath(u"token"_s)},
                      programEnvironment(home.path()));
        const Window window = awaitWindow(display, program);
        if (!window) {
            std::fprintf(stderr, "the program's window did not show: %s\n", program.output().left(2000).constData());
            return 2;
        }
        // The start's own work (the snapshot's write, the first sync's attempt) ends.
        QThread::sleep(3);
        if (parser.isSet(pidFileOption))
            writePidFile(parser.value(pidFileOption), program.pid());
        {
            WindowDriver driver(display, window, program.pid(), parser.isSet(showDamageOption));
            driveList(driver, program, report, count, size, sends);
            if (sends(u"panes"_s))
                drivePanes(driver, program, report, count);
        }
        program.stop();
    }
    if (sends(u"review"_s)) {
        ran = driveReview(display, parser.value(programOption), QStringLiteral(ORVELLA_STANDIN_PROGRAM), home.path(),
                          report, count, parser.value(idleOption).toInt(), parser.isSet(showDamageOption));
        ran = driveReview(display, parser.value(programOption), QStringLiteral(ORVELLA_STANDIN_PROGRAM), home.path(),
                          report, count, 0, parser.isSet(showDamageOption), 20000,
                          only == u"review"_s ? parser.value(pidFileOption) : QString()) &&
            ran;
    }
    const QString loadAfter = loadAverage();
    const bool complete = report.print();
    std::printf("window_load_average: %s, then %s\n", qPrintable(loadBefore), qPrintable(loadAfter));
    std::fflush(stdout);
    XCloseDisplay(display);
    return complete && ran ? 0 : 1;
}

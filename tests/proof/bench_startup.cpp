// Start-up and memory of the program against a fair floor (a Qt Widgets
// window with a line of text over a list view of 300 text rows,
// bench_floor_window) and, for reference, a bare Qt Widgets window, each
// launched the same way in the same run: the time from launch to the first
// painted main window with a 10,000-item and with a 300-item offline
// snapshot, the minor page faults until then, and the resident memory 3 s
// later. Prints
//     faults_ratio_vs_floor_300: R      (goal 1.3 or less)
//     rss_ratio_vs_floor_300: R         (goal 1.3 or less)
//     faults_ratio_vs_floor_10k: R      (goal 2.0 or less)
//     rss_ratio_vs_floor_10k: R         (goal 1.5 or less)
//     startup_ratio_vs_floor_300: R
//     startup_ratio_vs_floor_10k: R
//     startup_ratio_vs_bare_qt: R       (goal 2.5 or less)
//     rss_ratio_vs_bare_qt: R           (goal 2.0 or less)
//     startup_faults_10k: N             (goal 4000 or less)
//     startup_ratio_vs_bare_qt_300: R   (goal 1.5 or less)
//     rss_ratio_vs_bare_qt_300: R       (goal 1.5 or less)
// with the figures behind them. The program is started without a reachable
// service, so what it shows comes from the snapshot alone.
//
// With --idle-cpu, and a display to show on (DISPLAY, as under xvfb-run), it
// then starts the program against the stand-in service with the AI pane open
// on the review of an update and prints the processor time it takes while
// nothing happens, as a share of one core (goal 3 or less):
//     idle_cpu_ai_pane_pct: P
//
//     bench_startup [--runs N] [--max-startup-ratio R] [--max-rss-ratio R] [--idle-cpu]
// exits 1 when a ratio passes its maximum (CTest gives generous ones, so that
// only a real regression fails, not a loaded machine).

#include "benchhome.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unistd.h>

using namespace orvella;
using namespace Qt::StringLiterals;

namespace {

struct Launch
{
    double firstPaintMs = 0;
    double rssMb = 0;
    // Minor page faults from exec to the first paint, where the program reports them.
    double faults = 0;
};

std::optional<double> residentMb(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return std::nullopt;
}

// Starts the program, waits for its first-paint line, reads its memory 3 s
// later and ends it.
std::optional<Launch> launch(const QString &program, const QStringList &arguments, const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The first-paint figures are the program's "orvella.app" info lines.
    environment.insert(u"QT_LOGGING_RULES"_s, u"orvella.app.info=true"_s);
    environment.remove(u"QT_MESSAGE_PATTERN"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
    environment.insert(u"XDG_CACHE_HOME"_s, home + u"/cache"_s);
    environment.insert(u"XDG_STATE_HOME"_s, home + u"/state"_s);
    // The bench's own session bus: nothing of the desktop's is touched.
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return std::nullopt;
    std::optional<Launch> result;
    QByteArray output;
    while (clock.elapsed() < 60000 && process.state() == QProcess::Running) {
        process.waitForReadyRead(20);
        output += process.readAll();
        if (output.contains("first_paint_ms:")) {
            result = Launch {double(clock.nsecsElapsed()) / 1e6, 0, 0};
            const qsizetype at = output.indexOf("first_paint_minor_faults:");
            if (at >= 0)
                result->faults = output.mid(at + 25).split('\n').first().trimmed().toDouble();
            break;
        }
    }
    if (result) {
        QThread::sleep(3);
        const auto rss = residentMb(process.processId());
        if (rss)
            result->rssMb = *rss;
        else
            result.reset();
    }
    process.kill();
    process.waitForFinished(10000);
    if (!result)
        std::fprintf(stderr, "%s did not paint: %s\n", qPrintable(program),
                     (output + process.readAll()).left(2000).constData());
    return result;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Processor time of a process so far, in seconds.
std::optional<double> processorSeconds(qint64 pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The fields after the command's name, which may hold spaces, closed by the last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    // utime and stime, the 14th and 15th fields of the whole line.
    const double ticks = fields.at(11).toDouble() + fields.at(12).toDouble();
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// Waits for `text` in a process's output, for up to `limitMs`.
QByteArray awaitOutput(QProcess &process, const QByteArray &text, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray output;
    // Until it has started its state is Starting, not Running.
    process.waitForStarted(limitMs);
    while (clock.elapsed() < limitMs && process.state() == QProcess::Running && !output.contains(text)) {
        process.waitForReadyRead(50);
        output += process.readAllStandardOutput();
    }
    return output;
}

// The program on the display against the stand-in's demo list, which has an
// update pending: the AI pane opened on its review, the program left alone
// for a moment to settle and then measured for `seconds`.
std::optional<double> idleCpuPercent(const QString &home, int seconds)
{
    QProcess standin;
    standin.setProcessChannelMode(QProcess::SeparateChannels);
    standin.start(QStringLiteral(ORVELLA_STANDIN_PROGRAM),
                  {u"--port"_s, u"0"_s, u"--token-file"_s, home + u"/token"_s});
    const QByteArray served = awaitOutput(standin, "\n", 20000);
    const qsizetype at = served.indexOf("http://");
    if (at < 0) {
        std::fprintf(stderr, "the stand-in service did not start\n");
        return std::nullopt;
    }
    const QString origin = QString::fromUtf8(served.mid(at).trimmed());

    const QProcessEnvironment environment = orvella::bench::windowedEnvironment(home + u"/idle"_s);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(QStringLiteral(ORVELLA_DEMO_PROGRAM),
                  {u"--service"_s, origin, u"--token-file"_s, home + u"/token"_s, u"--open-ai"_s});
    std::optional<double> percent;
    if (awaitOutput(program, "ai_pane_open", 60000).contains("ai_pane_open")) {
        QThread::sleep(2);
        const auto before = processorSeconds(program.processId());
        QElapsedTimer clock;
        clock.start();
        QThread::sleep(seconds);
        const auto after = processorSeconds(program.processId());
        if (before && after)
            percent = (*after - *before) / (double(clock.nsecsElapsed()) / 1e9) * 100.0;
    } else {
        std::fprintf(stderr, "the AI pane did not open: %s\n", program.readAllStandardError().left(2000).constData());
    }
    program.kill();
    program.waitForFinished(10000);
    standin.kill();
    standin.waitForFinished(10000);
    return percent;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption runs(u"runs"_s, u"Launches of each program."_s, u"n"_s, u"5"_s);
    const QCommandLineOption maxStartup(u"max-startup-ratio"_s, u"Fail above this start-up ratio."_s, u"r"_s);
    const QCommandLineOption maxRss(u"max-rss-ratio"_s, u"Fail above this memory ratio."_s, u"r"_s);
    parser.addOptions({runs, maxStartup, maxRss});

    const QCommandLineOption idleCpu(u"idle-cpu"_s, u"Also measure the idle AI pane on DISPLAY."_s);
    parser.addOption(idleCpu);
    const QCommandLineOption prepareOnly(u"prepare-homes"_s,
                                         u"Only make the 10,000- and 300-item homes in <folder>/10k and <folder>/300, "
                                         "to launch the program from by hand."_s,
                                         u"folder"_s);
    parser.addOption(prepareOnly);
    parser.process(app);
    testsupport::PrivateBus bus;
    if (!bench::useOwnSessionBus(bus)) {
        std::fprintf(stderr, "bench_startup could not start a session bus (dbus-daemon)\n");
        return 2;
    }

    if (parser.isSet(prepareOnly)) {
        const QString folder = parser.value(prepareOnly);
        return bench::prepareHome(folder + u"/10k"_s, 10000) && bench::prepareHome(folder + u"/300"_s, 300) ? 0 : 2;
    }

    QTemporaryDir large, small;
    if (!large.isValid() || !small.isValid() || !bench::prepareHome(large.path(), 10000) || !bench::prepareHome(small.path(), 300))
        return 2;

    const QString here = QCoreApplication::applicationDirPath();
    const QString program = QStringLiteral(ORVELLA_DEMO_PROGRAM);
    // Port 9 on this machine: nothing answers, the program starts offline.
    const auto argumentsFor = [](const QTemporaryDir &home) {
        return QStringList {u"--service"_s, u"http://127.0.0.1:9"_s, u"--token-file"_s, home.filePath(u"token"_s)};
    };
    const QString bare = here + u"/bench_bare_window"_s;
    const QString floor = here + u"/bench_floor_window"_s;

    QList<double> appPaint, barePaint, appRss, bareRss, appFaults, smallPaint, smallRss, smallFaults;
    QList<double> floorPaint, floorRss, floorFaults;
    const int count = std::max(1, parser.value(runs).toInt());
    for (int run = 0; run < count; ++run) {
        // Taken in turns, so a change of load weighs on all alike.
        const auto ours = launch(program, argumentsFor(large), large.path());
        const auto theirs = launch(bare, {}, large.path());
        const auto oursSmall = launch(program, argumentsFor(small), small.path());
        const auto floorLaunch = launch(floor, {}, small.path());
        if (!ours || !theirs || !oursSmall || !floorLaunch)
            return 2;
        appPaint << ours->firstPaintMs;
        appRss << ours->rssMb;
        appFaults << ours->faults;
        barePaint << theirs->firstPaintMs;
        bareRss << theirs->rssMb;
        smallPaint << oursSmall->firstPaintMs;
        smallRss << oursSmall->rssMb;
        smallFaults << oursSmall->faults;
        floorPaint << floorLaunch->firstPaintMs;
        floorRss << floorLaunch->rssMb;
        floorFaults << floorLaunch->faults;
    }
    const double startupRatio = median(appPaint) / median(barePaint);
    const double rssRatio = median(appRss) / median(bareRss);
    std::printf("first_paint_10k_ms: %.1f\n", median(appPaint));
    std::printf("first_paint_300_ms: %.1f\n", median(smallPaint));
    std::printf("first_paint_bare_qt_ms: %.1f\n", median(barePaint));
    std::printf("first_paint_floor_ms: %.1f\n", median(floorPaint));
    std::printf("rss_10k_mb: %.1f\n", median(appRss));
    std::printf("rss_300_mb: %.1f\n", median(smallRss));
    std::printf("rss_bare_qt_mb: %.1f\n", median(bareRss));
    std::printf("rss_floor_mb: %.1f\n", median(floorRss));
    std::printf("startup_faults_10k: %.0f\n", median(appFaults));
    std::printf("startup_faults_300: %.0f\n", median(smallFaults));
    std::printf("startup_faults_floor: %.0f\n", median(floorFaults));
    std::printf("faults_ratio_vs_floor_300: %.2f\n", median(smallFaults) / median(floorFaults));
    std::printf("rss_ratio_vs_floor_300: %.2f\n", median(smallRss) / median(floorRss));
    std::printf("startup_ratio_vs_floor_300: %.2f\n", median(smallPaint) / median(floorPaint));
    std::printf("faults_ratio_vs_floor_10k: %.2f\n", median(appFaults) / median(floorFaults));
    std::printf("rss_ratio_vs_floor_10k: %.2f\n", median(appRss) / median(floorRss));
    std::printf("startup_ratio_vs_floor_10k: %.2f\n", median(appPaint) / median(floorPaint));
    std::printf("startup_ratio_vs_bare_qt_300: %.2f\n", median(smallPaint) / median(barePaint));
    std::printf("rss_ratio_vs_bare_qt_300: %.2f\n", median(smallRss) / median(bareRss));
    std::printf("startup_ratio_vs_bare_qt: %.2f\n", startupRatio);
    std::printf("rss_ratio_vs_bare_qt: %.2f\n", rssRatio);
    std::fflush(stdout);

    if (parser.isSet(idleCpu)) {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            std::fprintf(stderr, "--idle-cpu needs a display (run under xvfb-run)\n");
            return 2;
        }
        const auto percent = idleCpuPercent(large.path(), 10);
        if (!percent)
            return 2;
        std::printf("idle_cpu_ai_pane_pct: %.1f\n", *percent);
        std::fflush(stdout);
    }

    bool within = true;
    if (parser.isSet(maxStartup) && startupRatio > parser.value(maxStartup).toDouble()) {
        std::fprintf(stderr, "start-up ratio %.2f is above %s\n", startupRatio,
                     qPrintable(parser.value(maxStartup)));
        within = false;
    }
    if (parser.isSet(maxRss) && rssRatio > parser.value(maxRss).toDouble()) {
        std::fprintf(stderr, "memory ratio %.2f is above %s\n", rssRatio, qPrintable(parser.value(maxRss)));
        within = false;
    }
    return within ? 0 : 1;
}

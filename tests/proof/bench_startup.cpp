// Start-up and memory of the program against a bare Qt Widgets window, each
// launched the same way in the same run: the time from launch to the first
// painted main window with a 10,000-item offline snapshot, and the resident
// memory 3 s later. Prints
//     startup_ratio_vs_bare_qt: R   (goal 1.5 or less)
//     rss_ratio_vs_bare_qt: R       (goal 2.0 or less)
// with the figures behind them. The program is started without a reachable
// service, so what it shows comes from the snapshot alone.
//
//     bench_startup [--runs N] [--max-startup-ratio R] [--max-rss-ratio R]
// exits 1 when a ratio passes its maximum (CTest gives generous ones, so that
// only a real regression fails, not a loaded machine).

#include "documentgenerator.h"
#include "store/offlinedisk.h"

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

using namespace orvella;
using namespace Qt::StringLiterals;

namespace {

struct Launch
{
    double firstPaintMs = 0;
    double rssMb = 0;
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
    environment.insert(u"ORVELLA_REPORT_FIRST_PAINT"_s, u"1"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
    environment.insert(u"XDG_CACHE_HOME"_s, home + u"/cache"_s);
    environment.insert(u"XDG_STATE_HOME"_s, home + u"/state"_s);
    // No session bus: nothing of the desktop's is touched.
    environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return std::nullopt;
    std::optional<Launch> result;
    QByteArray output;
    while (clock.elapsed() < 60000 && process.state() == QProcess::Running) {
        process.waitForReadyRead(20);
        output += process.readAllStandardOutput();
        if (output.contains("first_paint_ms:")) {
            result = Launch {double(clock.nsecsElapsed()) / 1e6, 0};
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
                     process.readAllStandardError().left(2000).constData());
    return result;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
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
    parser.process(app);

    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    // The program's snapshot: 10,000 items and a few queued edits.
    const WireDocument document = bench::generateDocument({.items = 10000});
    OfflineSnapshot snapshot;
    snapshot.wireDocument = encodeRecordBytes(document);
    snapshot.syncedVersion = 1;
    snapshot.syncedAt = QDateTime::currentDateTimeUtc();
    snapshot.queue = bench::generateEdits(document, 20);
    OfflineDisk(home.path() + u"/data/Orvella"_s).save(snapshot);
    QFile token(home.filePath(u"token"_s));
    if (!token.open(QIODevice::WriteOnly) || token.write("bench-token") < 0)
        return 2;
    token.close();

    const QString here = QCoreApplication::applicationDirPath();
    const QString program = QStringLiteral(ORVELLA_DEMO_PROGRAM);
    // Port 9 on this machine: nothing answers, the program starts offline.
    const QStringList programArguments {u"--service"_s, u"http://127.0.0.1:9"_s, u"--token-file"_s,
                                        token.fileName()};
    const QString bare = here + u"/bench_bare_window"_s;

    QList<double> appPaint, barePaint, appRss, bareRss;
    const int count = std::max(1, parser.value(runs).toInt());
    for (int run = 0; run < count; ++run) {
        // Taken in turns, so a change of load weighs on both alike.
        const auto ours = launch(program, programArguments, home.path());
        const auto theirs = launch(bare, {}, home.path());
        if (!ours || !theirs)
            return 2;
        appPaint << ours->firstPaintMs;
        appRss << ours->rssMb;
        barePaint << theirs->firstPaintMs;
        bareRss << theirs->rssMb;
    }
    const double startupRatio = median(appPaint) / median(barePaint);
    const double rssRatio = median(appRss) / median(bareRss);
    std::printf("first_paint_10k_ms: %.1f\n", median(appPaint));
    std::printf("first_paint_bare_qt_ms: %.1f\n", median(barePaint));
    std::printf("rss_10k_mb: %.1f\n", median(appRss));
    std::printf("rss_bare_qt_mb: %.1f\n", median(bareRss));
    std::printf("startup_ratio_vs_bare_qt: %.2f\n", startupRatio);
    std::printf("rss_ratio_vs_bare_qt: %.2f\n", rssRatio);
    std::fflush(stdout);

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

// The crash test: the driver makes random edits through the real store while
// the stand-in fails, stalls, serves slowly and goes down; it is killed with
// SIGKILL at a random moment and started again on the same folder, over and
// over, now and then while the killed run's request is still being served. At the
// end it syncs with a healthy service, and every edit it acknowledged must be
// on the service, once.
//
// ORVELLA_CRASH_TRIALS sets the number of kills (10 by default; `make
// crash-test` runs 200), ORVELLA_CRASH_SEED the random seed.

#include "crashledger.h"
#include "faultinjector.h"
#include "standinservice.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <chrono>
#include <limits>
#include <optional>

using namespace orvella;
using namespace orvella::proof;
using namespace orvella::testsupport;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// The count of the last whole "queued <n>" line in a driver's output.
std::optional<qint64> lastQueuedCount(const QByteArray &output)
{
    const qsizetype end = output.lastIndexOf('\n');
    if (end < 0)
        return std::nullopt;
    qsizetype at = output.lastIndexOf("queued ", end);
    while (at > 0 && output.at(at - 1) != '\n')
        at = output.lastIndexOf("queued ", at - 1);
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    const qint64 count = output.mid(at + 7, output.indexOf('\n', at) - at - 7).toLongLong(&ok);
    return ok ? std::optional(count) : std::nullopt;
}

} // namespace

class TestProofCrash : public QObject
{
    Q_OBJECT

    QString m_driver = qEnvironmentVariable("ORVELLA_CRASHDRIVER");

    QProcess *startDriver(StandInService &service, const QString &folder, quint64 seed, bool settle)
    {
        auto *driver = new QProcess(this);
        driver->setProcessChannelMode(QProcess::SeparateChannels);
        // Its errors reach the log of this test.
        driver->setReadChannel(QProcess::StandardOutput);
        driver->setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        QStringList arguments {u"--url"_s,        service.baseURL().toString(),
                               u"--token"_s,      service.token(),
                               u"--folder"_s,     folder,
                               u"--seed"_s,       QString::number(seed),
                               u"--timeout-ms"_s, u"1500"_s};
        if (settle)
            arguments << u"--settle"_s;
        connect(driver, &QProcess::readyReadStandardError, driver,
                [driver] { qWarning().noquote() << driver->readAllStandardError(); });
        driver->start(m_driver, arguments);
        return driver;
    }

private Q_SLOTS:
    void acknowledgedEditsSurviveKills()
    {
        QVERIFY2(!m_driver.isEmpty(), "ORVELLA_CRASHDRIVER names the driver program");
        const int trials = environmentNumber("ORVELLA_CRASH_TRIALS", 10);
        const auto seed = quint32(
            environmentNumber("ORVELLA_CRASH_SEED", int(QRandomGenerator::global()->bounded(1 << 30))));
        qInfo("crash test: %d trials, seed %u", trials, seed);
        QRandomGenerator random(seed);

        StandInService service;
        QVERIFY(service.listen());
        for (int i = 0; i < 8; ++i)
            service.list().seedItem({{u"title"_s, u"seed-"_s + QString::number(i)}});
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        FaultInjector faults(service, seed, FaultInjector::Faults::KeepTheToken);
        faults.start();

        CrashLedger ledger;
        QElapsedTimer clock;
        clock.start();
        for (int trial = 0; trial < trials; ++trial) {
            QProcess *driver =
                startDriver(service, folder.path(), quint64(seed) * 1000 + quint64(trial), false);
            QVERIFY(driver->waitForStarted(10000));
            QByteArray output;
            // Every fourth kill may land while the program still starts; the
            // others count from its first edit, since on a loaded machine a
            // start alone can take longer than the whole window of a kill.
            if (trial % 4 != 3) {
                QVERIFY(QTest::qWaitFor(
                    [&] {
                        output += driver->readAllStandardOutput();
                        return output.startsWith("try ") || output.contains("\ntry ") ||
                            driver->state() != QProcess::Running;
                    },
                    patienceMs));
            }
            // Waiting runs the event loop, so the stand-in keeps answering.
            QTest::qWait(int(200 + random.bounded(1300)));
            QCOMPARE(driver->state(), QProcess::Running);
            driver->kill();
            QVERIFY(driver->waitForFinished(10000));
            output += driver->readAllStandardOutput();
            ledger.readRun(output);
            delete driver;
            // Every third start comes at once, while a request the killed run
            // left with a slow service may still be served; the others a
            // little later.
            if (trial % 3 != 0)
                QTest::qWait(400);
        }

        faults.stop();
        QProcess *settling =
            startDriver(service, folder.path(), quint64(seed) * 1000 + quint64(trials), true);
        // Two hundred kills can leave thousands of edits queued, each replayed
        // and made durable on its own: minutes of work. The run fails only
        // when its queue stops shrinking for a minute.
        QByteArray last;
        qint64 fewestQueued = std::numeric_limits<qint64>::max();
        QElapsedTimer settlingClock;
        settlingClock.start();
        QElapsedTimer sinceShrunk;
        sinceShrunk.start();
        while (settling->state() != QProcess::NotRunning) {
            QTest::qWait(100);
            last += settling->readAllStandardOutput();
            if (const std::optional<qint64> queued = lastQueuedCount(last);
                queued && *queued < fewestQueued) {
                fewestQueued = *queued;
                sinceShrunk.restart();
            }
            QVERIFY2(sinceShrunk.elapsed() < patienceMs, "the settling run's queue stopped shrinking");
        }
        const double settlingSeconds = double(settlingClock.elapsed()) / 1000.0;
        QCOMPARE(settling->exitStatus(), QProcess::NormalExit);
        last += settling->readAllStandardOutput();
        ledger.readRun(last);
        QVERIFY2(last.contains("settled 0\n"), last.constData());

        const CrashFigures figures = ledger.check(service.list().items());
        qInfo("crash_trials: %d", trials);
        qInfo("crash_seconds: %.1f", double(clock.elapsed()) / 1000.0);
        qInfo("crash_settling_seconds: %.1f", settlingSeconds);
        qInfo("crash_edits_tried: %d", figures.tried);
        qInfo("crash_edits_acknowledged: %d", figures.acknowledged);
        qInfo("crash_adds_shown_before_answer: %d", figures.shownBeforeAnswer);
        qInfo("crash_acknowledged_lost: %d", figures.lost);
        qInfo("crash_unreadable_snapshots: %d", figures.unreadable);
        qInfo("crash_items_made_twice: %d", figures.madeTwice);
        qInfo("crash_conflicts_of_own_edits: %d", figures.conflicts);
        qInfo("crash_set_aside: %d", figures.setAside);
        for (const QString &fault : figures.faults)
            qWarning().noquote() << fault;

        // Without acknowledged edits the check would prove nothing.
        QVERIFY(figures.acknowledged >= trials);
        QCOMPARE(figures.lost, 0);
        QCOMPARE(figures.unreadable, 0);
        QCOMPARE(figures.madeTwice, 0);
        // The driver's edits are the only ones: any conflict is made of them.
        QCOMPARE(figures.conflicts, 0);
    }
};

ORVELLA_TEST_MAIN(TestProofCrash)
#include "tst_proof_crash.moc"

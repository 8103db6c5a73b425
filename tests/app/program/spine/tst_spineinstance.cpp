// One program per session: a second launch hands its link (or a plain "come
// forward") to the running one over the session bus and leaves at once, with
// exit code 0 and without writing the link anywhere. Runs on a private
// session bus (run-with-private-bus.sh).

#include "app/program/appidentity.h"
#include "platform/singleinstance.h"
#include "testenvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>

using namespace orvella;
using namespace Qt::StringLiterals;

namespace {

// A second launch under the sanitizers on two busy cores ends in about two
// seconds; one that waited on the bus's own 25-s time-out would not pass.
constexpr qint64 secondLaunchBound = 20000;

} // namespace

class TestSpineInstance : public QObject
{
    Q_OBJECT

    struct Launch
    {
        int exitCode = -1;
        qint64 elapsed = 0;
        QByteArray output;
    };

    // Starts the program and keeps this event loop running, so the running
    // side (this test) can answer while the launch waits.
    static Launch launchProgram(const QStringList &arguments)
    {
        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        QSignalSpy finished(&program, &QProcess::finished);
        QElapsedTimer clock;
        clock.start();
        program.start(QStringLiteral(ORVELLA_PROGRAM), arguments);
        if (!program.waitForStarted(60000) || !finished.wait(orvella::testsupport::patienceMs)) {
            program.kill();
            program.waitForFinished();
            return {};
        }
        return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1, clock.elapsed(),
                program.readAll()};
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("needs a session bus: run through run-with-private-bus.sh");
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(applicationId()));
    }

    void secondLaunchForwardsItsLink()
    {
        SingleInstance running(QDBusConnection::sessionBus(), applicationId());
        QCOMPARE(running.claim(), SingleInstance::Role::Primary);
        QSignalSpy opened(&running, &SingleInstance::openRequested);
        QSignalSpy activated(&running, &SingleInstance::activateRequested);

        const QString callback = u"orvella://auth?code=one-time-7f3a"_s;
        const Launch second = launchProgram({callback});
        QCOMPARE(second.exitCode, 0);
        QVERIFY2(second.elapsed < secondLaunchBound, qPrintable(QString::number(second.elapsed)));
        QVERIFY(!second.output.contains("one-time-7f3a"));

        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().value<QList<QUrl>>(), QList<QUrl> {QUrl(callback)});
        QCOMPARE(activated.size(), 0);
    }

    void secondLaunchWithoutALinkBringsTheProgramForward()
    {
        SingleInstance running(QDBusConnection::sessionBus(), applicationId());
        QCOMPARE(running.claim(), SingleInstance::Role::Primary);
        QSignalSpy opened(&running, &SingleInstance::openRequested);
        QSignalSpy activated(&running, &SingleInstance::activateRequested);

        QCOMPARE(launchProgram({}).exitCode, 0);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(opened.size(), 0);
    }

    void theNameIsFreeAgainOnceTheRunningProgramEnds()
    {
        {
            SingleInstance running(QDBusConnection::sessionBus(), applicationId());
            QCOMPARE(running.claim(), SingleInstance::Role::Primary);
            SingleInstance later(QDBusConnection::sessionBus(), applicationId());
            // The same connection owns it already: a second claim in one process is refused too.
            QCOMPARE(later.claim(), SingleInstance::Role::Secondary);
        }
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(applicationId()));
    }

    // The real program as the running one: it takes the name, and a second
    // launch of it is handed over and ends at once.
    void theProgramItselfServesLaterLaunches()
    {
        QProcess first;
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        first.start(QStringLiteral(ORVELLA_PROGRAM), {});
        QVERIFY(first.waitForStarted(5000));
        QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(applicationId()));

        const Launch second = launchProgram({u"orvella://auth?code=x"_s});
        QCOMPARE(second.exitCode, 0);
        QVERIFY2(second.elapsed < secondLaunchBound, qPrintable(QString::number(second.elapsed)));
        QCOMPARE(first.state(), QProcess::Running);

        first.terminate();
        if (!first.waitForFinished(5000))
            first.kill();
        first.waitForFinished(5000);
    }
};

ORVELLA_TEST_MAIN(TestSpineInstance)
#include "tst_spineinstance.moc"

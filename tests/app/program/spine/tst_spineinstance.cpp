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
#include <QMutex>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>

using namespace orvella;
using namespace Qt::StringLiterals;

namespace {

// A second launch under the sanitizers on two busy cores ends in about two
// seconds; one that waited on the bus's own 25-s time-out would not pass.
constexpr qint64 secondLaunchBound = 20000;

// The desktop's notification service, answering from a thread of its own
// while the test's own thread stands for a running program too busy to answer.
class NotificationRecorder : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList shown() const
    {
        QMutexLocker lock(&m_mutex);
        return m_shown;
    }

public Q_SLOTS:
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &, int)
    {
        QMutexLocker lock(&m_mutex);
        m_shown.append(summary + u": "_s + body);
        return uint(m_shown.size());
    }

private:
    mutable QMutex m_mutex;
    QStringList m_shown;
};

} // namespace

class TestSpineInstance : public QObject
{
    Q_OBJECT

    // This process's environment without the tokens a launcher may have left in it.
    static QProcessEnvironment withoutLauncherTokens()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"XDG_ACTIVATION_TOKEN"_s);
        environment.remove(u"DESKTOP_STARTUP_ID"_s);
        return environment;
    }

    struct Launch
    {
        int exitCode = -1;
        qint64 elapsed = 0;
        QByteArray output;
    };

    // Starts the program and keeps this event loop running, so the running
    // side (this test) can answer while the launch waits.
    static Launch launchProgram(const QStringList &arguments,
                                const QProcessEnvironment &environment = withoutLauncherTokens())
    {
        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.setProcessEnvironment(environment);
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

    // The running program does not answer while the later launch waits: the
    // launch tells the user on screen and leaves without a failure, and its
    // request (a sign-in's callback, or a plain "come forward") reaches the
    // running program at its next turn.
    void aLaunchWaitsForABusyProgram_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("notice");
        QTest::newRow("a sign-in's callback")
            << u"orvella://auth?code=one-time-busy"_s
            << u"Orvella is busy: Orvella did not answer in time. It will open the link as soon as it responds "
               u"again."_s;
        QTest::newRow("no link") << QString()
                                 << u"Orvella is busy: Orvella did not answer in time. Try again in a moment."_s;
    }

    void aLaunchWaitsForABusyProgram()
    {
        QFETCH(QString, link);
        QFETCH(QString, notice);
        SingleInstance running(QDBusConnection::sessionBus(), applicationId());
        QCOMPARE(running.claim(), SingleInstance::Role::Primary);
        QSignalSpy opened(&running, &SingleInstance::openRequested);
        QSignalSpy activated(&running, &SingleInstance::activateRequested);

        QThread desktop;
        NotificationRecorder recorder;
        recorder.moveToThread(&desktop);
        desktop.start();
        QDBusConnection notifications = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"desktop"_s);
        QVERIFY(notifications.registerObject(u"/org/freedesktop/Notifications"_s, &recorder,
                                             QDBusConnection::ExportAllSlots));
        QVERIFY(notifications.registerService(u"org.freedesktop.Notifications"_s));
        const auto stop = qScopeGuard([&] {
            notifications.unregisterService(u"org.freedesktop.Notifications"_s);
            notifications.unregisterObject(u"/org/freedesktop/Notifications"_s);
            QDBusConnection::disconnectFromBus(u"desktop"_s);
            desktop.quit();
            desktop.wait();
        });

        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(ORVELLA_PROGRAM), link.isEmpty() ? QStringList() : QStringList {link});
        // Busy: this thread runs no events until the launch has ended.
        QVERIFY(program.waitForFinished(orvella::testsupport::patienceMs));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!program.readAll().contains("one-time-busy"));
        QCOMPARE(opened.size() + activated.size(), 0);
        QCOMPARE(recorder.shown(), QStringList {notice});

        if (link.isEmpty()) {
            QTRY_COMPARE(activated.size(), 1);
            QCOMPARE(opened.size(), 0);
        } else {
            QTRY_COMPARE(opened.size(), 1);
            QCOMPARE(opened.first().first().value<QList<QUrl>>(), QList<QUrl> {QUrl(link)});
            QCOMPARE(activated.size(), 0);
        }
    }

    // The launcher's token lets the running program's window come forward
    // (on Wayland nothing else does): the later launch hands it on, with or
    // without a link, and a launch without one hands on none.
    void secondLaunchHandsOnItsLaunchersToken_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("token");
        const QString link = u"orvella://auth?code=one-time-token"_s;
        QTest::newRow("Wayland, no link") << QString() << u"XDG_ACTIVATION_TOKEN"_s << u"wl-token-41"_s;
        QTest::newRow("Wayland, a link") << link << u"XDG_ACTIVATION_TOKEN"_s << u"wl-token-42"_s;
        QTest::newRow("X11, no link") << QString() << u"DESKTOP_STARTUP_ID"_s << u"launcher-7_TIME1234"_s;
        QTest::newRow("X11, a link") << link << u"DESKTOP_STARTUP_ID"_s << u"launcher-8_TIME1235"_s;
        QTest::newRow("no token") << link << QString() << QString();
    }

    void secondLaunchHandsOnItsLaunchersToken()
    {
        QFETCH(QString, link);
        QFETCH(QString, variable);
        QFETCH(QString, token);
        SingleInstance running(QDBusConnection::sessionBus(), applicationId());
        QCOMPARE(running.claim(), SingleInstance::Role::Primary);
        QSignalSpy opened(&running, &SingleInstance::openRequested);
        QSignalSpy activated(&running, &SingleInstance::activateRequested);

        QProcessEnvironment environment = withoutLauncherTokens();
        if (!variable.isEmpty())
            environment.insert(variable, token);
        QCOMPARE(launchProgram(link.isEmpty() ? QStringList() : QStringList {link}, environment).exitCode, 0);
        QSignalSpy &arrived = link.isEmpty() ? activated : opened;
        QCOMPARE(opened.size() + activated.size(), 1);
        QCOMPARE(arrived.size(), 1);
        QCOMPARE(arrived.first().last().toString(), token);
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

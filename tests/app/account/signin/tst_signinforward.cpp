// The browser ends a sign-in by starting the program again with the
// callback link. That second process hands the link to the running one over
// the session bus and leaves; the running one finishes the sign-in. Runs on
// a private session bus (run-with-private-bus.sh).

#include "app/account/tokensetupparts.h"
#include "app/account/tokensetupview.h"
#include "app/program/appidentity.h"
#include "platform/singleinstance.h"
#include "signintesting.h"
#include "testenvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QUrlQuery>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

QCoro::Task<QString> fixedName(QString name)
{
    co_return name;
}

// Starts the program and keeps this event loop running, so that this
// process can answer while the launch waits.
int launchProgram(const QStringList &arguments, QByteArray *output)
{
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    QSignalSpy finished(&program, &QProcess::finished);
    program.start(QStringLiteral(ORVELLA_PROGRAM), arguments);
    if (!program.waitForStarted(5000) || !finished.wait(patienceMs)) {
        program.kill();
        program.waitForFinished();
        return -1;
    }
    *output = program.readAll();
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
}

} // namespace

class TestSignInForward : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("needs a session bus: run through run-with-private-bus.sh");
    }

    void init() { QVERIFY(startSignedOut(fixture)); }
    void cleanup()
    {
        view.reset();
        fixture.stopWindow();
    }

    void theCallbackOfASecondLaunchSignsTheRunningProgramIn()
    {
        // This process plays the running program: it owns the name and hands
        // what later launches bring to its callback router, as the shell does.
        SingleInstance running(QDBusConnection::sessionBus(), applicationId());
        QCOMPARE(running.claim(), SingleInstance::Role::Primary);
        connect(&running, &SingleInstance::openRequested, this, [this](const QList<QUrl> &urls) {
            for (const QUrl &url : urls)
                fixture.callbacks.route(url);
        });

        view = std::make_unique<TokenSetupView>(fixture.context());
        view->authFlow().setDeviceNameSource([] { return fixedName(u"Desk + 2"_s); });
        view->show();
        view->googleButton()->click();
        QTRY_COMPARE(fixture.links.launched.size(), 1);
        const QUrl callback = browse(fixture, fixture.links.launched.first());
        QCOMPARE(callback.scheme(), u"orvella"_s);

        QByteArray output;
        QCOMPARE(launchProgram({callback.toString(QUrl::FullyEncoded)}, &output), 0);
        // The one-time code is written nowhere.
        const QString code = QUrlQuery(callback).queryItemValue(u"code"_s);
        QVERIFY(!code.isEmpty());
        QVERIFY(!output.contains(code.toUtf8()));

        QTRY_VERIFY(fixture.store->hasToken());
        QTRY_VERIFY(!view->isBusy());
        QCOMPARE(view->failure(), std::nullopt);
        QCOMPARE(fixture.service->requestsTo(u"api/auth/pair"_s).size(), 1);
        QCOMPARE(fixture.service->requestsTo(u"api/auth/pair"_s).first().text(u"code"_s),
                 std::optional(code));
        QVERIFY(settleSignIn(fixture));
    }

    void aForwardedCallbackWithNoSignInPendingIsIgnored()
    {
        SingleInstance running(QDBusConnection::sessionBus(), applicationId());
        QCOMPARE(running.claim(), SingleInstance::Role::Primary);
        connect(&running, &SingleInstance::openRequested, this, [this](const QList<QUrl> &urls) {
            for (const QUrl &url : urls)
                fixture.callbacks.route(url);
        });
        view = std::make_unique<TokenSetupView>(fixture.context());
        view->show();
        const QString code = fixture.service->tokens().newSignInCode();

        QByteArray output;
        QCOMPARE(launchProgram({u"orvella://auth?code="_s + code}, &output), 0);
        QTest::qWait(100);
        QVERIFY(fixture.service->requestsTo(u"api/auth/pair"_s).isEmpty());
        QVERIFY(!fixture.store->hasToken());
        QVERIFY(!view->isBusy());
    }

private:
    WindowFixture fixture;
    std::unique_ptr<TokenSetupView> view;
};

ORVELLA_TEST_MAIN(TestSignInForward)
#include "tst_signinforward.moc"

// What every screen is handed: short-lived clients that sign with the
// store's own credentials, and a side-pane router that only speaks when its
// choice really changes.

#include "api/apiclient.h"
#include "api/requestslots.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QSignalSpy>

#include <vector>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

using Connections = APIClient::Connections;

} // namespace

class TestWindowContext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(fixture.startWindow()); }
    void cleanup() { fixture.stopWindow(); }

    void madeClientSignsWithTheStoresToken()
    {
        fixture.makeStore();
        auto made = finish(fixture.clients->make());
        QVERIFY(made.succeeded());
        std::unique_ptr<APIClient> client = std::move(*made.value);
        QVERIFY(client->hasToken());
        QCOMPARE(client->baseURL(), fixture.service->baseURL());

        QVERIFY(finish(client->version()).succeeded());
        QCOMPARE(fixture.service->requests().size(), 1);
        QCOMPARE(fixture.service->requests().first().header("authorization"),
                 "Bearer " + fixture.service->token().toUtf8());
    }

    void signedOutTheClientHasNone()
    {
        fixture.makeStore();
        finish(fixture.store->disconnectAccount());
        auto made = finish(fixture.clients->make());
        QVERIFY(made.succeeded());
        QVERIFY(!(*made.value)->hasToken());
        QVERIFY(finish((*made.value)->version()).error<APIError>());
        QVERIFY(fixture.service->requests().isEmpty());
    }

    // At start the store waits for the keyring; a screen's client waits with
    // it and then carries the token the keyring gave.
    void aClientMadeAtStartWaitsForTheKeyring()
    {
        Store &store = fixture.makeStore(std::nullopt);
        store.awaitToken();
        auto made = running(fixture.clients->make());
        QCoreApplication::processEvents();
        QVERIFY(!made->done);
        store.receiveToken(fixture.service->token());
        QTRY_VERIFY(made->done);
        QVERIFY(made->succeeded());
        QVERIFY(finish((*made->value)->version()).succeeded());
        QCOMPARE(fixture.service->requests().first().bearer(), fixture.service->token());
    }

    // The sign-in exchange's client carries no token, and making it signs
    // nobody out.
    void theUnsignedClientLeavesTheAccountSignedIn()
    {
        Store &store = fixture.makeStore();
        const std::unique_ptr<APIClient> unsigned_ = fixture.clients->makeUnsigned();
        QVERIFY(!unsigned_->hasToken());
        QVERIFY(store.client().hasToken());
        QVERIFY(finish(store.client().version()).succeeded());
        QCOMPARE(fixture.service->requests().last().bearer(), fixture.service->token());
    }

    // Screens' requests made before a sign-out, the service holding more of
    // them than there are connections: the one still waiting for a
    // connection never goes out, whoever signs in meanwhile, and the answers
    // to those on the wire at the sign-out come back to nobody.
    void aScreensRequestsDieWithTheSignOut_data()
    {
        QTest::addColumn<bool>("signInAgain");
        QTest::newRow("signed out") << false;
        QTest::newRow("signed out, then in again") << true;
    }
    void aScreensRequestsDieWithTheSignOut()
    {
        QFETCH(bool, signInAgain);
        Store &store = fixture.makeStore();
        const QString oldToken = fixture.service->token();
        fixture.service->script(u"GET"_s, u"api/tokens"_s, StandInScript::hold());
        std::vector<std::unique_ptr<Finished<Connections>>> onTheWire;
        for (int i = 0; i < RequestSlots::capacity; ++i) {
            auto made = finish(fixture.clients->make());
            onTheWire.push_back(running((*made.value)->listConnections()));
        }
        QTRY_COMPARE(fixture.service->heldRequests().size(), RequestSlots::capacity);
        auto made = finish(fixture.clients->make());
        auto waiting = running((*made.value)->briefingRead());
        QCOMPARE(RequestSlots::of(*fixture.session).waiting(), 1);
        const qsizetype before = fixture.service->requests().size();

        finish(store.disconnectAccount());
        std::unique_ptr<Finished<bool>> signIn;
        if (signInAgain) {
            const QString newToken =
                fixture.service->tokens().issue(u"device"_s, u"Laptop"_s, u"2026-02-10T09:00:00Z"_s);
            signIn = running(store.connectWithToken(newToken));
        }
        fixture.service->clearScripts();
        fixture.service->releaseHeld();
        QTRY_VERIFY(waiting->done);
        for (const auto &call : onTheWire) {
            QTRY_VERIFY(call->done);
            const std::optional<APIError> error = call->error<APIError>();
            QVERIFY(error);
            QCOMPARE(error->kind(), APIError::Kind::NotConfigured);
        }
        QCOMPARE(waiting->error<APIError>()->kind(), APIError::Kind::NotConfigured);
        if (signIn) {
            QTRY_VERIFY(signIn->done);
            QVERIFY(*signIn->value);
        }
        QVERIFY(requestsSettled(fixture));

        const QList<RecordedRequest> &requests = fixture.service->requests();
        for (qsizetype i = before; i < requests.size(); ++i)
            QVERIFY2(requests.at(i).bearer() != oldToken, qPrintable(requests.at(i).path));
        // Only the new sign-in's own read of the briefing, if any.
        QCOMPARE(fixture.service->requestsTo(u"api/ai/briefing"_s).size(), signInAgain ? 1 : 0);
        QCOMPARE(RequestSlots::of(*fixture.session).taken(), 0);
    }

    // A screen's client made before a sign-in is the account's from then on,
    // and its later requests carry the new token.
    void aScreensClientFollowsTheAccount()
    {
        Store &store = fixture.makeStore();
        auto made = finish(fixture.clients->make());
        const QString newToken =
            fixture.service->tokens().issue(u"device"_s, u"Laptop"_s, u"2026-02-10T09:00:00Z"_s);
        QVERIFY(*finish(store.connectWithToken(newToken)).value);
        fixture.service->clearRequests();
        QVERIFY(finish((*made.value)->version()).succeeded());
        QCOMPARE(fixture.service->requests().size(), 1);
        QCOMPARE(fixture.service->requests().first().bearer(), newToken);
    }

    void theRouterIsSilentOnEqualAssignments()
    {
        PaneRouter &router = *fixture.router;
        QSignalSpy screen(&router, &PaneRouter::screenChanged);
        QSignalSpy anchor(&router, &PaneRouter::connectionsAnchorChanged);
        QSignalSpy setup(&router, &PaneRouter::aiSetupOpenChanged);

        router.setScreen(PaneScreen::Rules);
        router.setScreen(PaneScreen::Rules);
        router.setScreen(std::nullopt);
        router.setConnectionsAnchor(u"prompts"_s);
        router.setConnectionsAnchor(u"prompts"_s);
        router.setAiSetupOpen(false);
        router.setAiSetupOpen(true);

        QCOMPARE(screen.size(), 2);
        QCOMPARE(router.screen(), std::nullopt);
        QCOMPARE(anchor.size(), 1);
        QCOMPARE(setup.size(), 1);
    }

private:
    WindowFixture fixture;
};

ORVELLA_TEST_MAIN(TestWindowContext)
#include "tst_windowcontext.moc"

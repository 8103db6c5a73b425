// What every screen is handed: short-lived clients that carry the keyring's
// token at the moment they are made, and a side-pane router that only speaks
// when its choice really changes.

#include "api/apiclient.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QSignalSpy>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestWindowContext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(fixture.startWindow()); }
    void cleanup() { fixture.stopWindow(); }

    void madeClientCarriesTheStoredToken()
    {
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

    void withoutAStoredTokenTheClientHasNone()
    {
        finish(fixture.keychain->deleteToken());
        auto made = finish(fixture.clients->make());
        QVERIFY(made.succeeded());
        QVERIFY(!(*made.value)->hasToken());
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

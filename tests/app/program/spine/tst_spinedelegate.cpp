// The spine against the stand-in service: the launch sequence in its order,
// the time zone sent only with a token, a sync conflict bringing the main
// window forward once per conflict (also one raised while the watch waits on
// the reminder), and the routes that open the main window on a pane.

#include "app/program/appdelegate.h"
#include "fakeconnectivitymonitor.h"
#include "servicereach.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QCoroSignal>
#include <QSignalSpy>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Holds the reminder's synchronisation until the test lets it go.
class Gate : public QObject
{
    Q_OBJECT

public:
    bool holding = false;
    int entered = 0;

    QCoro::Task<> pass()
    {
        ++entered;
        if (holding)
            co_await qCoro(this, &Gate::released);
    }

    void release()
    {
        holding = false;
        Q_EMIT released();
    }

Q_SIGNALS:
    void released();
};

} // namespace

class TestSpineDelegate : public QObject
{
    Q_OBJECT

    WindowFixture fixture;
    std::unique_ptr<AppDelegate> delegate;
    Gate gate;
    int opened = 0;
    FakeConnectivityMonitor *monitor = nullptr;

    void makeDelegate()
    {
        delegate = std::make_unique<AppDelegate>(*fixture.store, *fixture.preferences, *fixture.router,
                                                 *fixture.clients);
        delegate->setOpenMainWindow([this] { ++opened; });
        delegate->setNotificationSync([this] { return gate.pass(); });
        auto owned = std::make_unique<FakeConnectivityMonitor>();
        monitor = owned.get();
        fixture.store->setConnectivityMonitor(std::move(owned));
    }

    // Launches and waits until the launch task and the passes it caused are over.
    void launchAndSettle()
    {
        QSignalSpy finished(delegate.get(), &AppDelegate::launchFinished);
        delegate->launch(std::chrono::hours(1));
        QTRY_COMPARE(finished.size(), 1);
        settle();
    }

    // Lets the requests still under way end before the session goes (a
    // request cut off by the session's end leaves its coroutine behind).
    void waitForQuiet()
    {
        QVERIFY(requestsSettled(fixture));
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Both sides changed: edits queued here, a new item there.
    void raiseConflict()
    {
        Store &store = *fixture.store;
        QVERIFY(goOffline(fixture));
        finish(store.toggle(*store.item(u"i-1"_s)));
        fixture.service->setDown(false);
        fixture.service->list().seedItem({{u"title"_s, u"From the phone"_s}});
        fixture.service->list().bump();
        finish(store.sync());
        QVERIFY(store.pendingConflict());
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(fixture.startWindow());
        for (const char16_t *title : {u"Buy milk", u"Call Ana", u"Book flights"})
            fixture.service->list().seedItem({{u"title"_s, QString::fromUtf16(title)}});
        opened = 0;
        gate.holding = false;
        gate.entered = 0;
    }

    void cleanup()
    {
        fixture.service->clearScripts();
        waitForQuiet();
        delegate.reset();
        fixture.stopWindow();
    }

    void launchWithoutATokenSendsNothing()
    {
        finish(fixture.keychain->deleteToken());
        fixture.makeStore(std::nullopt);
        makeDelegate();
        launchAndSettle();

        QVERIFY(fixture.service->requests().isEmpty());
        QCOMPARE(monitor->starts(), 1);
        QVERIFY(gate.entered >= 1);
        QVERIFY(fixture.store->document().items.isEmpty());
    }

    void launchWithATokenSeedsTheTimeZoneLast()
    {
        fixture.makeStore();
        makeDelegate();
        // Whatever the system calls its zone goes out as JSON text, quotes and all.
        const QString zone = u"Etc/\"Odd\\Zone"_s;
        delegate->setTimeZoneSource([zone] { return zone; });
        launchAndSettle();

        const QList<RecordedRequest> requests = fixture.service->requests();
        qsizetype zoneAt = -1;
        qsizetype lastStoreCall = -1;
        for (qsizetype i = 0; i < requests.size(); ++i) {
            if (requests[i].path == u"api/timezone"_s)
                zoneAt = i;
            if (requests[i].path.startsWith(u"api/store"_s))
                lastStoreCall = i;
        }
        QVERIFY(zoneAt >= 0);
        QVERIFY(lastStoreCall >= 0);
        QVERIFY2(zoneAt > lastStoreCall, "the time zone went out before the refresh ended");
        QCOMPARE(fixture.service->requestsTo(u"api/timezone"_s).size(), 1);
        const RecordedRequest &seeded = requests[zoneAt];
        QCOMPARE(seeded.method, u"POST"_s);
        QCOMPARE(seeded.object(), (QJsonObject {{u"tz"_s, zone}}));
        QCOMPARE(seeded.bearer(), fixture.service->token());
        QCOMPARE(fixture.store->document().items.size(), 3);
        QCOMPARE(monitor->starts(), 1);
    }

    void anUnnamedTimeZoneIsNotSent()
    {
        fixture.makeStore();
        makeDelegate();
        delegate->setTimeZoneSource([] { return QString(); });
        launchAndSettle();
        QVERIFY(fixture.service->requestsTo(u"api/timezone"_s).isEmpty());
        QVERIFY(!fixture.service->requests().isEmpty());
    }

    void aConflictSurfacesOncePerConflict()
    {
        fixture.makeStore();
        makeDelegate();
        launchAndSettle();
        QCOMPARE(opened, 0);

        raiseConflict();
        QTRY_COMPARE(opened, 1);
        QVERIFY(delegate->conflictSurfaced());

        // Still the same conflict through more changes of the list.
        for (int i = 0; i < 3; ++i) {
            finish(fixture.store->setFlagged(*fixture.store->item(u"i-2"_s), i % 2 == 0));
            settle();
        }
        QCOMPARE(opened, 1);

        finish(fixture.store->resolveConflictKeepingOnline());
        QTRY_VERIFY(!delegate->conflictSurfaced());
        QCOMPARE(opened, 1);

        raiseConflict();
        QTRY_COMPARE(opened, 2);
    }

    void aConflictRaisedMidPassStillSurfaces()
    {
        fixture.makeStore();
        makeDelegate();
        launchAndSettle();

        // A pass starts and waits on the reminder.
        gate.holding = true;
        const int before = gate.entered;
        finish(fixture.store->setFlagged(*fixture.store->item(u"i-3"_s), true));
        QTRY_COMPARE(gate.entered, before + 1);

        raiseConflict();
        settle();
        QCOMPARE(opened, 0);

        gate.release();
        QTRY_COMPARE(opened, 1);
        // Exactly one more pass ran for the changes that came meanwhile.
        settle();
        QCOMPARE(gate.entered, before + 2);
    }

    void routesOpenTheWindowThenThePane()
    {
        fixture.makeStore();
        makeDelegate();
        PaneRouter &router = *fixture.router;
        router.setConnectionsAnchor(u"prompts"_s);
        router.setAiSetupOpen(true);
        QSignalSpy screens(&router, &PaneRouter::screenChanged);
        std::optional<PaneScreen> screenWhenOpened;
        delegate->setOpenMainWindow([&] {
            ++opened;
            screenWhenOpened = router.screen();
        });

        delegate->openRules();
        delegate->openRules();
        QCOMPARE(opened, 2);
        QCOMPARE(screens.size(), 1);
        QCOMPARE(router.screen(), PaneScreen::Rules);

        delegate->openAI();
        QCOMPARE(screenWhenOpened, PaneScreen::Rules); // the window first, then the pane
        QCOMPARE(router.screen(), PaneScreen::AI);
        delegate->openConnections();
        QCOMPARE(router.screen(), PaneScreen::Connections);
        QCOMPARE(opened, 4);
        QCOMPARE(router.connectionsAnchor(), std::optional(u"prompts"_s));
        QCOMPARE(router.aiSetupOpen(), true);
    }

    void reopenOnlyWithoutAVisibleWindow()
    {
        fixture.makeStore();
        makeDelegate();
        QVERIFY(delegate->reopen(true));
        QCOMPARE(opened, 0);
        QVERIFY(delegate->reopen(false));
        QCOMPARE(opened, 1);

        // Before a window action is installed, nothing happens.
        delegate->setOpenMainWindow({});
        QVERIFY(delegate->reopen(false));
        delegate->openAI();
        QCOMPARE(fixture.router->screen(), PaneScreen::AI);
    }

    // The program object goes away while the launch waits on the service.
    void goneMidLaunch()
    {
        fixture.makeStore();
        makeDelegate();
        fixture.service->script(u"POST"_s, u"api/store"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(300)));
        fixture.service->script(u"GET"_s, u"api/store/version"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(300)));
        QSignalSpy finished(delegate.get(), &AppDelegate::launchFinished);
        delegate->launch(std::chrono::hours(1));
        QTRY_VERIFY(!fixture.service->requests().isEmpty());
        delegate.reset();
        fixture.service->clearScripts();
        // The store's own calls run to their end (the ones already held back included).
        QTRY_VERIFY(fixture.store->lastRefresh());
        QTest::qWait(400);
        QCOMPARE(finished.size(), 0);
        QVERIFY(fixture.service->requestsTo(u"api/timezone"_s).isEmpty());
    }
};

ORVELLA_TEST_MAIN(TestSpineDelegate)
#include "tst_spinedelegate.moc"

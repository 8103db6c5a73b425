#pragma once

// A store over the stand-in service, an in-memory keyring, a snapshot folder of
// its own and a clock that stands still, made afresh for each test function.

#include "api/keychain.h"
#include "api/networksession.h"
#include "fakesecretstore.h"
#include "manualclock.h"
#include "standinservice.h"
#include "store/store.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>

namespace orvella {

// Reaches the store's private routines that tests must drive on their own.
class StoreTestAccess
{
public:
    static void adopt(Store &store, const APIClient::LoadResult &result) { store.adopt(result); }
    static void persist(Store &store) { store.persist(); }
    // What the list queries have worked through so far.
    static const ListQueryCache::Work &listQueryWork(const Store &store) { return store.m_listQueries.totalWork(); }
    static void announce(Store &store, const QString &text) { store.announce(text); }
    static void setOffline(Store &store, bool offline)
    {
        store.assign(store.m_isOffline, offline, &Store::isOfflineChanged);
    }
    static void setQueue(Store &store, QList<PendingOp> queue) { store.m_sync.setQueue(std::move(queue)); }
    static void setStrikes(Store &store, QHash<PendingOp, qint64> strikes)
    {
        store.m_sync.m_strikes = std::move(strikes);
    }
    static const QHash<PendingOp, qint64> &strikes(const Store &store) { return store.m_sync.m_strikes; }
    static void setSetAsideNotice(Store &store, QString notice)
    {
        store.m_sync.m_setAsideNotice = std::move(notice);
    }
    static const std::optional<QString> &setAsideNotice(const Store &store)
    {
        return store.m_sync.m_setAsideNotice;
    }
    static const QList<PendingOp> &queue(const Store &store) { return store.m_sync.queue(); }
    static const SyncEngine &sync(const Store &store) { return store.m_sync; }
    static bool syncRunning(Store &store) { return store.m_sync.runner().isRunning(); }
    // Whether the store waits for requests a killed run left to be served or given up.
    static bool waitsForLastRun(const Store &store) { return store.m_sync.m_lastRunWait.isActive(); }
    // The wait's time has passed: what its timer does when it runs out.
    static void endWaitForLastRun(Store &store)
    {
        store.m_sync.m_lastRunWait.stop();
        Q_EMIT store.m_sync.lastRunServed();
    }
    static qint64 syncedVersion(const Store &store) { return store.m_sync.syncedVersion(); }
    // Whether the offline file has not been reached since the start: nothing is written to it meanwhile.
    static bool diskUnreached(const Store &store) { return store.m_diskUnreached; }
    static QCoro::Task<> refreshShared(Store &store) { return store.refreshShared(); }
    static QCoro::Task<> refreshProposal(Store &store) { return store.refreshProposal(); }
    // The local, optimistic part of an edit alone: no request, no queue, no snapshot.
    static void applyLocally(Store &store, const PendingOp &op)
    {
        store.changeDocument([&](Document &document) { apply(op, document, store.m_clock.now()); });
    }
    static std::optional<Document> rebuiltFromBaseline(const Store &store)
    {
        return store.rebuiltFromBaseline();
    }
    // Whether the store still holds the bytes of its baseline.
    static bool holdsBaselineBytes(const Store &store) { return store.m_unsavedWire.has_value(); }
};

namespace testsupport {

struct StoreFixture
{
    std::unique_ptr<StandInService> service;
    std::unique_ptr<QNetworkAccessManager> session;
    FakeSecretStore secrets;
    std::unique_ptr<Keychain> keychain;
    std::unique_ptr<QTemporaryDir> folder;
    ManualClock clock;
    Store::Timings timings;
    // The client's overall deadline for one request.
    std::chrono::milliseconds deadline = HttpTransport::defaultDeadline;
    std::unique_ptr<Store> store;

    OfflineDisk disk() const { return OfflineDisk(folder->path()); }

    // Starts the stand-in; the store itself is made by makeStore(), so a test
    // can first lay down a snapshot file for it to find. The store's folder
    // is made in `under`, or in the system's temporary folder.
    bool start(const QString &under = QString())
    {
        service = std::make_unique<StandInService>(&clock);
        session = std::make_unique<QNetworkAccessManager>();
        // The keyring outlives a test; a refusal one test asked for does not.
        secrets.setRefusesRemovals(false);
        keychain = std::make_unique<Keychain>(secrets);
        folder = under.isEmpty() ? std::make_unique<QTemporaryDir>()
                                 : std::make_unique<QTemporaryDir>(under + QStringLiteral("/orvella-XXXXXX"));
        timings = {};
        deadline = HttpTransport::defaultDeadline;
        return folder->isValid() && service->listen();
    }

    // An empty token stands for the stand-in's own; `timeout` is the client's.
    Store &makeStore(std::optional<QString> token = QString(),
                     std::chrono::milliseconds timeout = HttpTransport::defaultTimeout)
    {
        const std::optional<QString> used =
            token && token->isEmpty() ? std::optional(service->token()) : token;
        auto client = std::make_unique<APIClient>(service->baseURL(), used, session.get(), timeout, deadline);
        store = std::make_unique<Store>(std::move(client), *keychain, disk(), clock, timings);
        return *store;
    }

    // The store goes first, then whatever it left talking to the stand-in is
    // ended as the program ends it at quit, so no coroutine outlives the test.
    void stop()
    {
        store.reset();
        if (session)
            endRequestsInFlight(*session);
        session.reset();
        service.reset();
        folder.reset();
    }
};

} // namespace testsupport
} // namespace orvella

#pragma once

#include "api/apiclient.h"
#include "model/document.h"
#include "model/proposal.h"
#include "platform/clock.h"
#include "platform/connectivitymonitor.h"
#include "store/listqueries.h"
#include "store/listquerycache.h"
#include "store/errororigin.h"
#include "store/listviewstate.h"
#include "store/offlinedisk.h"
#include "store/pendingop.h"
#include "store/sortfield.h"
#include "store/sync/syncengine.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace orvella {

class Keychain;
struct Failure;

// The one state object of the program: every screen reads the list here and
// every change of the list reaches the service through it.
//
// It keeps the service's last full copy of the list (the baseline: its bytes,
// version and time); its sync engine keeps the edits the service has not
// confirmed. The document the screens see is the baseline with them applied,
// or a newer copy just loaded. Every field notifies only on a real change.
class Store
    : public QObject
    , private SyncHost
{
    Q_OBJECT

public:
    struct SyncConflict
    {
        // How many edits were queued when the conflict was raised.
        qint64 queuedEdits = 0;
        friend bool operator==(const SyncConflict &, const SyncConflict &) = default;
    };

    struct Timings
    {
        // How long an announcement stays.
        std::chrono::milliseconds announcement {2600};
        // How often a briefing watch asks whether the briefing has arrived.
        std::chrono::milliseconds briefingCheck {5000};
        // How often a file that could not be read is tried again, besides
        // before each save.
        std::chrono::milliseconds diskRetry {30000};
    };

    // Restores the last snapshot, if one reads; contacts nobody and starts nothing.
    // `client` carries the keyring's token, read before the store is built,
    // unless the store is told to await it.
    Store(std::unique_ptr<APIClient> client, Keychain &keychain, OfflineDisk disk, const Clock &clock,
          Timings timings, QObject *parent = nullptr);
    Store(std::unique_ptr<APIClient> client, Keychain &keychain, OfflineDisk disk, const Clock &clock,
          QObject *parent = nullptr);
    ~Store() override;

    // The list and the store's own state (read-only outside the store).
    const Document &document() const { return m_document; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &lastError() const { return m_lastError; }
    // Where the failure in lastError happened.
    ErrorOrigin lastErrorOrigin() const { return m_lastErrorOrigin; }
    bool hasToken() const { return m_hasToken; }
    // Signed in, and still loading what comes with the account beyond its
    // list: its pending update, latest briefing and figures.
    bool isFinishingSignIn() const { return m_finishingSignIn; }
    const std::optional<QDateTime> &lastRefresh() const { return m_lastRefresh; }
    const std::optional<QString> &flash() const { return m_flash; }
    const std::optional<bool> &needsWelcome() const { return m_needsWelcome; }
    const std::optional<Proposal> &proposal() const { return m_proposal; }
    qint64 sharedWaiting() const { return m_sharedWaiting; }
    bool isOffline() const override { return m_isOffline; }
    // After a quick restart: what the killed run sent may still be served,
    // and the edits owed wait until it can no longer be.
    bool isFinishingEarlierChanges() const { return m_finishingEarlierChanges; }
    const std::optional<SyncConflict> &pendingConflict() const { return m_pendingConflict; }
    qint64 queuedEdits() const { return m_queuedEdits; }
    const std::optional<QDateTime> &lastSyncedAt() const { return m_lastSyncedAt; }
    const std::optional<QDateTime> &latestBriefingAt() const { return m_latestBriefingAt; }
    bool briefingUnread() const { return m_briefingUnread; }
    bool briefingRunning() const { return m_briefingRunning; }
    bool briefingJustLanded() const { return m_briefingJustLanded; }
    // The read that found the briefing a watch waited for, while it has just
    // landed: a screen showing it takes this rather than reading it again.
    const std::optional<BriefingRead> &landedBriefing() const { return m_landedBriefing; }

    // What the screens choose for the main list; the list queries below read it.
    ListViewState &listView() { return m_listView; }
    const ListViewState &listView() const { return m_listView; }

    const std::optional<QString> &limitMessage() const { return m_limitMessage; }

    void setLimitMessage(std::optional<QString> message);
    void setLastError(std::optional<QString> error, ErrorOrigin origin = ErrorOrigin::Service);

    bool hideDone() const { return m_document.settings.hideDone; }
    bool canReview() const { return !m_isOffline && m_hasToken; }
    // 0 to 2: one for a pending update or shared tasks waiting, one for an unread briefing.
    int badgeCount() const;

    // List queries. Computed afresh on each call from the document and the
    // screens' choices; "today" is the day of `now` (by default the clock's) in
    // the device's time zone.
    // Items due today or earlier, done ones included, in list order.
    QList<Item> todayItems() const;
    QList<Item> todayItems(const QDateTime &now) const;
    // Open items due before today.
    int overdueCount() const;
    int overdueCount(const QDateTime &now) const;
    // Open items due today or earlier.
    int dueCount() const;
    int dueCount(const QDateTime &now) const;
    // The main list, filtered and ordered.
    QList<Item> visibleItems() const;
    QList<Item> visibleItems(const QDateTime &now) const;
    // The same items as places in document().items, the list's kept answer
    // shared: the question without copying an item or an id.
    QList<qsizetype> visiblePlaces() const;
    QList<qsizetype> visiblePlaces(const QDateTime &now) const;
    // Open items per section for the section chips; a missing section counts 0.
    QHash<Section, int> sectionCounts() const;
    QHash<Section, int> sectionCounts(const QDateTime &now) const;
    // The first item with this id; nothing for no id.
    std::optional<Item> item(const std::optional<QString> &id) const;
    // The place in `document().items` of the first item with this id, from the kept index.
    std::optional<qsizetype> placeOf(const QString &id) const;

    // The client every list request goes through.
    APIClient &client() { return *m_client; }
    // A client of the account signed in, for calls outside the store, made
    // once the keyring has answered at start. It signs with the store's own
    // credentials: a sign-out or a sign-in withdraws what it has not yet sent.
    QCoro::Task<std::unique_ptr<APIClient>> accountClient();

    // Rules added from outside the edit pipeline
    // Shows a rule the service has just created at the end of the rules, at
    // once; the baseline, the queue and the snapshot take it with the next
    // server copy.
    void appendRule(Rule rule);

    // Account, shared-inbox and briefing flags. The fetches never show an
    // error: a failed request leaves the flag as it was.
    const std::optional<Usage> &usage() const { return m_usage; }
    QCoro::Task<> refreshUsage();
    QCoro::Task<> refreshWelcome();
    // Closes the welcome sheet at once, then tells the service.
    QCoro::Task<> dismissWelcome();
    QCoro::Task<> markBriefingSeen();
    QCoro::Task<> refreshLatestBriefing();
    // Asks for a briefing now and watches for it; a refusal reaches the caller.
    QCoro::Task<> startBriefing();
    // Checks every `briefingCheck`, at most 24 times, until a briefing other than `newerThan` is reported.
    void watchForBriefing(std::optional<QDateTime> newerThan);
    void stopWatchingForBriefing();
    void clearBriefingLanded();

    // The pending agent update. `reviewed` names the update the user reviewed
    // (its creation stamp as the service sent it): the answer is sent only
    // while that update is still the pending one.
    QCoro::Task<bool> resolveProposal(QString reviewed, QList<ProposalDelta> accepted,
                                      QList<ProposalDelta> rejected);

    // The keyring is still being read: the list kept from the last run shows
    // as signed in, edits wait in the queue, and whatever would reach the
    // service waits for the token. Only before anything has been asked of the store.
    void awaitToken();
    bool isAwaitingToken() const { return m_awaitingToken; }
    // The keyring's answer. Without a token the store signs out of the
    // window, but the list and the edits kept on disk stay for the next start.
    void receiveToken(std::optional<QString> token);
    // Whether a copy of the list, or edits made before one, came from disk.
    bool hasKeptList() const { return m_baseline.has_value() || !m_sync.queue().isEmpty(); }

    // Signing in and out.
    enum class AccountDeletion { Deleted, AppleAuthRequired, Failed };
    // Takes the token only after it has loaded the list; a token, "Bearer …" or a connection URL.
    QCoro::Task<bool> connectWithToken(QString text);
    // Forgets the token, the list, the snapshot and every figure of the account.
    QCoro::Task<> disconnectAccount();
    QCoro::Task<AccountDeletion> deleteAccount(std::optional<QString> appleCode, bool force);
    void clearError();

    // The service's message in a refusal body: its JSON "message", else the body itself.
    static QString limitText(const QString &body);
    // True for a missing connection (the store goes offline quietly), false for
    // a failure (its text is shown).
    static bool isUnreachable(const std::exception &error);

    // Refresh and sync. Each runs alone: one that finds another running waits
    // for it. A refresh or sync does nothing without a token.
    //
    // Takes the service's copy when its version moved; hands over to the sync
    // while edits are queued. Only the periodic refresh announces changes.
    QCoro::Task<> refresh(bool announceChanges = false);
    // The refresh after the shared inbox has just been read by the screen
    // that shows it: the count of what waits is taken from `inbox`, and the
    // inbox is not read a second time.
    QCoro::Task<> refreshWithSharedInbox(ShareInbox inbox);
    // Sends the queued edits, takes a changed copy, or raises a conflict when
    // both sides changed.
    QCoro::Task<> sync();
    // The user's answers to a conflict: send the queued edits on top of the
    // service's copy, or drop them and take that copy.
    QCoro::Task<> resolveConflictKeepingMine();
    QCoro::Task<> resolveConflictKeepingOnline();

    // Item edits: shown at once, then sent and confirmed by a reload, queued
    // while the service cannot be reached, or undone when it refuses. They
    // never throw; `add` and `update` tell whether the change stands.
    QCoro::Task<> toggle(Item item);
    QCoro::Task<> setFlagged(Item item, bool flagged);
    // Clears the selection first when it is this item. True when the delete
    // stands: the service took it, or it waits in the queue; false when the
    // service refused it and the item is back.
    QCoro::Task<bool> deleteItem(Item item);
    // `localID` comes from LocalID::make(); the item shows under it until the
    // service has given it an id of its own. Empty notes and sources are none.
    QCoro::Task<bool> add(QString title, std::optional<QString> note, std::optional<QString> source,
                          Section section, std::optional<QDate> due, Priority priority, QList<ItemLink> links,
                          QString localID);
    QCoro::Task<bool> update(Item item, QString title, std::optional<QString> note,
                             std::optional<QString> source, std::optional<QDate> due, Priority priority,
                             QList<ItemLink> links);
    // A deleted item can be brought back only while the service is reachable.
    bool canUndoDelete() const { return !m_isOffline; }
    // Takes a delete of the item that is queued and was never sent out of the
    // queue, and shows the item again, offline too: it needs no service.
    // False when there is none.
    bool withdrawQueuedDelete(const QString &id);
    // A one-line text in `flash` that clears itself.
    void announce(const QString &text) override;

    // Edits that need the service: never queued. The rule and focus edits
    // report an unreachable service as a failure and leave the offline state alone.
    QCoro::Task<> setHideDone(bool hideDone);
    // Does nothing while offline.
    QCoro::Task<> undoDelete(QString id);
    const QList<Rule> &rules() const { return m_document.rules; }
    QCoro::Task<> setRulePaused(Rule rule, bool paused);
    // True when the service created the rule; it is then appended to the list.
    QCoro::Task<bool> createRule(RuleAction action, RuleField field, RuleOp op, QString value,
                                 std::optional<Section> target, QString reason);
    QCoro::Task<> deleteRule(Rule rule);
    // The complete new list of focus terms; the service's answer replaces it.
    QCoro::Task<> setFocus(QStringList terms);

    // Connectivity and auto-refresh.
    // The monitor is handed in before it is started; without one, start does nothing.
    void setConnectivityMonitor(std::unique_ptr<ConnectivityMonitor> monitor);
    // Losing the path marks the store offline (with a token); regaining it
    // syncs when the store is offline or has queued edits. Starts once.
    void startConnectivityMonitor();
    // Refreshes (announcing changes) one full interval after the start and
    // then one interval after each refresh has ended. Replaces a running loop.
    void startAutoRefresh(std::chrono::milliseconds interval);
    void stopAutoRefresh();

Q_SIGNALS:
    void documentChanged();
    // The user changed or deleted the item: anything kept to be done to it
    // later (an Undo waiting for the connection) is overtaken.
    void itemEdited(const QString &id);
    void isLoadingChanged();
    void lastErrorChanged();
    void hasTokenChanged();
    void finishingSignInChanged();
    void lastRefreshChanged();
    void flashChanged();
    void needsWelcomeChanged();
    void limitMessageChanged();
    void proposalChanged();
    void sharedWaitingChanged();
    void isOfflineChanged();
    void finishingEarlierChangesChanged();
    void pendingConflictChanged();
    void queuedEditsChanged();
    void lastSyncedAtChanged();
    void latestBriefingAtChanged();
    void briefingUnreadChanged();
    void briefingRunningChanged();
    void briefingJustLandedChanged();
    void usageChanged();

private:
    friend class StoreTestAccess;

    // Stores a value and notifies only when it differs from the one held.
    template<typename T, typename U>
    void assign(T &field, U &&value, void (Store::*changed)())
    {
        if (field == value)
            return;
        field = std::forward<U>(value);
        Q_EMIT(this->*changed)();
    }

    // Waits for an awaited token; then whether there is one (false, too, when the store went meanwhile).
    QCoro::Task<bool> tokenReady();
    struct TokenWait;
    // Resumes, at once, whatever waits for the keyring's answer.
    void settleToken();
    void restoreSnapshot();
    // The version a snapshot saves when no copy of the list was loaded yet:
    // its queue goes onto the first copy that comes.
    static constexpr qint64 noCopyYet = -1;
    // The baseline with the queue applied; nothing without a usable baseline.
    std::optional<Document> rebuiltFromBaseline() const;
    // Takes a fresh server copy as the document and the baseline, and saves it.
    void adopt(const APIClient::LoadResult &result) override;
    // Rewrites the snapshot; before the first load, only edits queued meanwhile.
    void persist() override;
    // A file not reached at start is tried again before each save; what it
    // holds is taken once it is reached. False while it is still out of reach.
    bool reachDisk();
    void takeUnreachedSnapshot(const OfflineSnapshot &snapshot, const WireBaseline &baseline);
    // A file that did not read whole goes aside; what could be read of it is
    // kept, and the user is told what and where. True when something was kept
    // that is not saved yet.
    bool setAsideUnreadable(const OfflineDisk::Read &found);
    void tellAboutFiles(const QString &notice);
    // A save that failed is said in the error line, once, and taken back
    // when a save works again; every change is kept in memory meanwhile.
    void noteDiskWrite(bool saved);
    // What the error line says while changes cannot be saved on this
    // computer: with what is known of the edits saved earlier that the file
    // holds unread.
    QString diskFailureText() const;
    // Saves again while the file is out of reach, so that what it holds is
    // taken and sent as soon as it reads.
    void retryDisk();
    // Tells the user when the last save had to write a new file.
    void noteStartedAfresh();
    // Takes a copy just loaded as the baseline; the next save writes its bytes.
    void takeBaseline(const APIClient::LoadResult &result);
    // The sync engine's host
    void queueChanged() override;
    void showWithoutDroppedEdit() override { showRebuilt(); }
    bool holdsEditsBack() const override { return m_isOffline || m_awaitingToken; }
    bool conflictPending() const override { return m_pendingConflict.has_value(); }
    void syncSoon() override;
    const std::optional<Document> &baseline() const override { return m_baseline; }
    const Document &shownList() const override { return m_document; }
    void showLimit(const QString &message) override { setLimitMessage(message); }
    // The baseline with the queue applied, shown; nothing without a usable baseline.
    void showRebuilt();
    // Whether work begun now is still wanted when it resumes.
    SyncEngine::StillWanted stillWanted()
    {
        return [session = Session(this)] {
            return session.current();
        };
    }
    using LoadedCopy = SyncEngine::LoadedCopy;

    // The sign-in a piece of work was started under. Signing in or out
    // begins another: what comes back for an earlier one belongs to an
    // account no longer shown, and is dropped.
    class Session
    {
    public:
        explicit Session(Store *store)
            : m_store(store)
            , m_id(store->m_session)
        {
        }
        // The store still exists and nobody has signed in or out since.
        bool current() const { return m_store && m_store->m_session == m_id; }

    private:
        QPointer<Store> m_store;
        quint64 m_id;
    };
    void beginSession() { ++m_session; }

    // At most one refresh, sync or conflict choice runs at a time.
    QCoro::Task<> exclusive(SingleFlight::Work work) { co_await m_sync.runner().run(std::move(work)); }
    // Work for the runner that does nothing once the store is gone, or once
    // the account it was asked for has signed out.
    template<typename... Args>
    SingleFlight::Work weakly(QCoro::Task<> (Store::*work)(Args...), Args... args)
    {
        // The runner keeps this closure alive until the work has ended.
        return [self = QPointer<Store>(this), session = Session(this), work, args...]() -> QCoro::Task<> {
            if (session.current())
                co_await (self.data()->*work)(args...);
        };
    }

    // Flags and proposal loads that run beside a refresh; they never fail.
    QCoro::Task<> refreshProposal();
    QCoro::Task<> refreshShared();
    // One check of the watch `watch`; arms the next while it goes on.
    QCoro::Task<> checkForBriefing(quint64 watch);
    // Reads the latest briefing and takes its time and unread flag; nothing when the read failed.
    QCoro::Task<std::optional<BriefingRead>> readLatestBriefing();
    // Refresh and sync
    enum class SharedInboxRead {
        Wanted,
        JustDone,
    };
    QCoro::Task<> runRefresh(bool announceChanges, SharedInboxRead shared);
    // Compares versions and takes the service's copy when it moved; hands
    // over to the sync when edits are queued meanwhile.
    QCoro::Task<> takeNewerCopy(bool announceChanges);
    // While a killed run's edits may still be served, a read is still
    // safe: the service's copy is shown, and becomes the baseline unless
    // edits made offline wait to be compared with the copy they were made on.
    QCoro::Task<> readWhileFinishing();
    void followLastRunWait();
    QCoro::Task<> runSync();
    // Replaces the baseline with a copy just loaded and shows it with the queue applied.
    void rebase(const APIClient::LoadResult &result) override;
    // Loads the service's whole list and takes it, unless the account has
    // signed out meanwhile or the copy is overtaken; throws what the load threw.
    QCoro::Task<> reload();
    QCoro::Task<> keepMine();
    // Discards the edits the conflict was raised over; later ones still go.
    QCoro::Task<> keepOnline(QList<PendingOp> discarded);
    // The conflict a sync raised, as the window sees it.
    void showConflict(const SyncEngine::Reconciled &found);
    // The pending conflict's count follows the edits it would discard.
    void followConflictCount();
    // Nothing left to choose about closes the conflict.
    void showConflictLeft(qint64 left);
    // A sync started by an edit: none while the head has just failed, which
    // is retried by the next sync that launch, the network, a refresh or
    // the user starts.
    QCoro::Task<> syncAfterEdit();
    QCoro::Task<> runSyncAfterEdit();
    // A missing connection turns the store offline; anything else shows its text.
    void noteFailure(const Failure &failure);
    // The set-aside message, once a reload after the replay has succeeded.
    void reportSetAside(std::optional<QString> notice);
    void setLoading(bool loading);
    void setOffline(bool offline);
    void markConfirmedNow();

    // Item edits
    // Shows the edit at once, then queues it or sends it.
    QCoro::Task<bool> perform(PendingOp op);
    // Says why the service refused an edit, and shows the list without it.
    QCoro::Task<> showRefusal(Failure failure);
    // The service took the edit: the list is loaded again to confirm it.
    QCoro::Task<> confirmApplied();
    // Undoes a refused edit: the baseline plus the queue, or a reload without a baseline.
    QCoro::Task<> rollBack();
    // The item shown under `localID` takes `serverID`; false when none is shown.
    bool renameItem(const QString &localID, const QString &serverID) override;
    // Changes the document in place; screens are told.
    template<typename Change>
    void changeDocument(Change &&change)
    {
        change(m_document);
        Q_EMIT documentChanged();
    }

    // Connectivity and auto-refresh
    void handlePathReport(bool satisfied);
    void autoRefreshTick();
    void briefingCheckTick();

    std::unique_ptr<APIClient> m_client;
    // Moves on when an account signs in or out.
    quint64 m_session = 0;
    // Moves on with each sign-in begun: only the last one may take the account.
    quint64 m_signIns = 0;
    Keychain &m_keychain;
    OfflineDisk m_disk;
    const Clock &m_clock;
    Timings m_timings;

    Document m_document;
    bool m_isLoading = false;
    std::optional<QString> m_lastError;
    ErrorOrigin m_lastErrorOrigin = ErrorOrigin::Service;
    bool m_hasToken = false;
    bool m_awaitingToken = false;
    bool m_finishingSignIn = false;
    std::vector<std::coroutine_handle<>> m_tokenWaiters;
    std::optional<QDateTime> m_lastRefresh;
    std::optional<QString> m_flash;
    QTimer m_flashTimer;
    std::optional<bool> m_needsWelcome;
    std::optional<QString> m_limitMessage;
    ListViewState m_listView;
    std::optional<Proposal> m_proposal;
    qint64 m_sharedWaiting = 0;
    bool m_isOffline = false;
    bool m_finishingEarlierChanges = false;
    // A sync is settling the queue: a copy it takes on the way is told as
    // the sync's outcome ("Synced"), not as coming back.
    bool m_reconciling = false;
    std::optional<SyncConflict> m_pendingConflict;
    qint64 m_queuedEdits = 0;
    std::optional<QDateTime> m_lastSyncedAt;
    // The service's last full copy, decoded (nothing before the first copy).
    std::optional<Document> m_baseline;
    // Its bytes, only until a save has made them durable: the file keeps them
    // from then on, and nothing reads them again.
    std::optional<QByteArray> m_unsavedWire;
    // Edits made before any copy are on disk: once none is left, the file is emptied.
    bool m_keptWithoutCopy = false;
    // What the user was told about the files of the list at start: it stays
    // in the error line until they close it, whatever loads meanwhile.
    std::optional<QString> m_fileNotice;
    // The last save failed: changes live in memory only until one works.
    bool m_diskFailing = false;
    // The file could not be reached at start: nothing of it is taken yet.
    bool m_diskUnreached = false;
    // How many edits the file not reached keeps, where that was read; none
    // when it keeps none.
    std::optional<qsizetype> m_unreadEarlier;
    bool m_hasUnreadEarlier = false;
    // The failure line as it was said while those edits were unread: once
    // they are read it is out of date, and the next save's outcome replaces it.
    std::optional<QString> m_outdatedDiskFailure;
    QTimer m_diskRetry;
    // The queue and everything that brings it to the service.
    SyncEngine m_sync;
    std::optional<QDateTime> m_latestBriefingAt;
    bool m_briefingUnread = false;
    bool m_briefingRunning = false;
    bool m_briefingJustLanded = false;
    std::optional<BriefingRead> m_landedBriefing;
    std::optional<Usage> m_usage;
    // Rules with a pause or resume request out, each with the status asked
    // for since it was sent (nothing when none was).
    QHash<QString, std::optional<bool>> m_rulePauseWishes;
    // Moves on whenever a watch starts or stops, so a check of an older watch still out ends unheard.
    quint64 m_briefingWatch = 0;
    // The pause before the watch's next check. The store owns it, so a watch
    // ends with the store and nothing of it waits on past quit.
    QTimer m_briefingCheck;
    int m_briefingChecksLeft = 0;
    // The briefing the watch was started over, and the sign-in it belongs to.
    std::optional<QDateTime> m_briefingWatchedOver;
    quint64 m_briefingWatchSession = 0;
    // Connectivity and auto-refresh
    std::unique_ptr<ConnectivityMonitor> m_connectivity;
    bool m_connectivityStarted = false;
    QTimer *m_refreshTimer = nullptr;
    // Moves on at every start and stop, so a refresh of an older loop arms nothing.
    quint64 m_refreshGeneration = 0;
    // Orders, answers and the id index kept from one query to the next.
    mutable ListQueryCache m_listQueries;
};

} // namespace orvella

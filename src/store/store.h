#pragma once

#include "api/apiclient.h"
#include "model/document.h"
#include "model/proposal.h"
#include "platform/clock.h"
#include "store/listqueries.h"
#include "store/offlinedisk.h"
#include "store/pendingop.h"
#include "store/singleflight.h"
#include "store/sortfield.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace orvella {

class Keychain;

// The one state object of the program: every screen reads the list here and
// every change of the list reaches the service through it.
//
// It keeps the service's last full copy of the list (the baseline: its bytes,
// version and time) and the queue of edits the service has not confirmed. The
// document the screens see is the baseline with the queue applied, or a newer
// copy just loaded. Every field notifies only on a real change.
class Store : public QObject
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
    };

    // Restores the last snapshot, if one reads; contacts nobody and starts nothing.
    // `client` carries the keyring's token, read before the store is built.
    Store(std::unique_ptr<APIClient> client, Keychain &keychain, OfflineDisk disk, const Clock &clock,
          Timings timings, QObject *parent = nullptr);
    Store(std::unique_ptr<APIClient> client, Keychain &keychain, OfflineDisk disk, const Clock &clock,
          QObject *parent = nullptr);
    ~Store() override;

    // The list and the store's own state (read-only outside the store).
    const Document &document() const { return m_document; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &lastError() const { return m_lastError; }
    bool hasToken() const { return m_hasToken; }
    const std::optional<QDateTime> &lastRefresh() const { return m_lastRefresh; }
    const std::optional<QString> &flash() const { return m_flash; }
    const std::optional<bool> &needsWelcome() const { return m_needsWelcome; }
    const std::optional<Proposal> &proposal() const { return m_proposal; }
    qint64 sharedWaiting() const { return m_sharedWaiting; }
    bool isOffline() const { return m_isOffline; }
    const std::optional<SyncConflict> &pendingConflict() const { return m_pendingConflict; }
    qint64 queuedEdits() const { return m_queuedEdits; }
    const std::optional<QDateTime> &lastSyncedAt() const { return m_lastSyncedAt; }
    const std::optional<QDateTime> &latestBriefingAt() const { return m_latestBriefingAt; }
    bool briefingUnread() const { return m_briefingUnread; }
    bool briefingRunning() const { return m_briefingRunning; }
    bool briefingJustLanded() const { return m_briefingJustLanded; }

    // What the screens choose.
    const QString &search() const { return m_search; }
    SortField sortField() const { return m_sortField; }
    bool sortAscending() const { return m_sortAscending; }
    const std::optional<QString> &selection() const { return m_selection; }
    bool showAll() const { return m_showAll; }
    const std::optional<Section> &sectionFilter() const { return m_sectionFilter; }
    const std::optional<Channel> &channelFilter() const { return m_channelFilter; }
    const std::optional<Priority> &priorityFilter() const { return m_priorityFilter; }
    bool flaggedFilter() const { return m_flaggedFilter; }
    const std::optional<QString> &limitMessage() const { return m_limitMessage; }

    void setSearch(QString search);
    void setSortField(SortField field);
    void setSortAscending(bool ascending);
    void setSelection(std::optional<QString> id);
    void setShowAll(bool showAll);
    void setSectionFilter(std::optional<Section> section);
    void setChannelFilter(std::optional<Channel> channel);
    void setPriorityFilter(std::optional<Priority> priority);
    void setFlaggedFilter(bool flagged);
    void setLimitMessage(std::optional<QString> message);
    // The rule composer reports its own failures here.
    void setLastError(std::optional<QString> error);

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
    // Open items per section for the section chips; a missing section counts 0.
    QHash<Section, int> sectionCounts() const;
    QHash<Section, int> sectionCounts(const QDateTime &now) const;
    bool isFiltered() const;
    bool isViewCustomised() const;
    bool isGrouped() const;
    // Clears the section, channel, priority and flagged filters and the search;
    // the today view and the sort stay.
    void clearFilters();
    // The first item with this id; nothing for no id.
    std::optional<Item> item(const std::optional<QString> &id) const;

    // The client every list request goes through; the rule composer uses it too.
    APIClient &client() { return *m_client; }

    // The service's message in a refusal body: its JSON "message", else the body itself.
    static QString limitText(const QString &body);
    // True for a missing connection (the store goes offline quietly), false for
    // a failure (its text is shown).
    static bool isUnreachable(const std::exception &error);

Q_SIGNALS:
    void documentChanged();
    void isLoadingChanged();
    void lastErrorChanged();
    void hasTokenChanged();
    void lastRefreshChanged();
    void flashChanged();
    void needsWelcomeChanged();
    void limitMessageChanged();
    void searchChanged();
    void sortFieldChanged();
    void sortAscendingChanged();
    void selectionChanged();
    void showAllChanged();
    void sectionFilterChanged();
    void channelFilterChanged();
    void priorityFilterChanged();
    void flaggedFilterChanged();
    void proposalChanged();
    void sharedWaitingChanged();
    void isOfflineChanged();
    void pendingConflictChanged();
    void queuedEditsChanged();
    void lastSyncedAtChanged();
    void latestBriefingAtChanged();
    void briefingUnreadChanged();
    void briefingRunningChanged();
    void briefingJustLandedChanged();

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

    void restoreSnapshot();
    // The screens' choices the list queries read.
    ListView listView() const;
    // The baseline with the queue applied; nothing without a usable baseline.
    std::optional<Document> rebuiltFromBaseline() const;
    // Takes a fresh server copy as the document and the baseline, and saves it.
    void adopt(const APIClient::LoadResult &result);
    // Rewrites the snapshot; does nothing until a baseline exists.
    void persist();
    void setQueue(QList<PendingOp> queue);

    // At most one refresh, sync or conflict choice runs at a time.
    QCoro::Task<> exclusive(SingleFlight::Work work);
    // A one-line text that clears itself.
    void announce(const QString &text);

    std::unique_ptr<APIClient> m_client;
    Keychain &m_keychain;
    OfflineDisk m_disk;
    const Clock &m_clock;
    Timings m_timings;

    Document m_document;
    bool m_isLoading = false;
    std::optional<QString> m_lastError;
    bool m_hasToken = false;
    std::optional<QDateTime> m_lastRefresh;
    std::optional<QString> m_flash;
    QTimer m_flashTimer;
    std::optional<bool> m_needsWelcome;
    std::optional<QString> m_limitMessage;
    QString m_search;
    SortField m_sortField = SortField::Due;
    bool m_sortAscending = true;
    std::optional<QString> m_selection;
    bool m_showAll = true;
    std::optional<Section> m_sectionFilter;
    std::optional<Channel> m_channelFilter;
    std::optional<Priority> m_priorityFilter;
    bool m_flaggedFilter = false;
    std::optional<Proposal> m_proposal;
    qint64 m_sharedWaiting = 0;
    bool m_isOffline = false;
    std::optional<SyncConflict> m_pendingConflict;
    qint64 m_queuedEdits = 0;
    std::optional<QDateTime> m_lastSyncedAt;
    std::optional<QByteArray> m_syncedWire;
    qint64 m_syncedVersion = 0;
    QList<PendingOp> m_queue;
    QHash<PendingOp, qint64> m_strikes;
    std::optional<QString> m_setAsideNotice;
    SingleFlight m_runner;
    std::optional<QDateTime> m_latestBriefingAt;
    bool m_briefingUnread = false;
    bool m_briefingRunning = false;
    bool m_briefingJustLanded = false;
    // The baseline as last decoded, with the bytes it came from. A rebuild
    // (after a refused edit) then applies the queue to it instead of decoding
    // megabytes of text again; the bytes tell whether it still is the baseline.
    struct DecodedBaseline
    {
        QByteArray wire;
        Document document;
    };
    mutable std::optional<DecodedBaseline> m_decodedBaseline;
};

} // namespace orvella

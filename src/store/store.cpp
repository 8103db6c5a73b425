#include "store/store.h"

#include "api/keychain.h"
#include "model/wirecompat.h"
#include "platform/spawn.h"
#include "store/failure.h"
#include "store/offlinenotice.h"

#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

struct UsableSnapshot
{
    OfflineSnapshot snapshot;
    WireBaseline baseline;
};

// The snapshot and its baseline, when both read: a baseline that does not
// read even leniently makes the whole snapshot useless, as its queue names
// items of a list we cannot show. The baseline read here is the one the list
// is rebuilt from: it is megabytes of text.
std::optional<UsableSnapshot> usableSnapshot(std::optional<OfflineSnapshot> snapshot)
{
    if (!snapshot)
        return std::nullopt;
    std::optional<WireBaseline> baseline = WireCompat::decodeBaseline(snapshot->wireDocument);
    if (!baseline)
        return std::nullopt;
    return UsableSnapshot {std::move(*snapshot), std::move(*baseline)};
}

} // namespace

Store::Store(std::unique_ptr<APIClient> client, Keychain &keychain, OfflineDisk disk, const Clock &clock,
             Timings timings, QObject *parent)
    : QObject(parent)
    , m_client(std::move(client))
    , m_keychain(keychain)
    , m_disk(std::move(disk))
    , m_clock(clock)
    , m_timings(timings)
    , m_hasToken(m_client->hasToken())
    , m_sync(*this, *m_client, clock)
{
    m_flashTimer.setSingleShot(true);
    m_flashTimer.setTimerType(Qt::PreciseTimer);
    // The timer belongs to the store, so it can never outlive it; restarting it
    // for a newer announcement keeps the older one from clearing the newer text.
    connect(&m_flashTimer, &QTimer::timeout, this,
            [this] { assign(m_flash, std::nullopt, &Store::flashChanged); });
    m_briefingCheck.setSingleShot(true);
    connect(&m_briefingCheck, &QTimer::timeout, this, &Store::briefingCheckTick);
    connect(&m_sync, &SyncEngine::lastRunWaitChanged, this, &Store::followLastRunWait);
    connect(&m_sync, &SyncEngine::lastRunServed, this, [this] {
        followLastRunWait();
        spawn(this, sync());
    });
    m_diskRetry.setInterval(timings.diskRetry);
    connect(&m_diskRetry, &QTimer::timeout, this, &Store::retryDisk);
    restoreSnapshot();
}

Store::Store(std::unique_ptr<APIClient> client, Keychain &keychain, OfflineDisk disk, const Clock &clock,
             QObject *parent)
    : Store(std::move(client), keychain, std::move(disk), clock, Timings {}, parent)
{
}

Store::~Store()
{
    // Whatever waits for the keyring's answer ends now, without a token.
    m_hasToken = false;
    settleToken();
}

void Store::restoreSnapshot()
{
    // A write cut short by a crash leaves its temporary file behind.
    m_disk.removeStaleTemporaries();
    OfflineDisk::Read found = m_disk.read();
    if (found.unreached) {
        // Another program holds the file, or the disk failed: what it holds
        // is taken once a later save reaches it, or the timer's.
        m_diskUnreached = true;
        m_sync.awaitLateRead();
        m_hasUnreadEarlier = found.unreachedQueue != qsizetype(0);
        m_unreadEarlier = found.unreachedQueue;
        m_diskRetry.start();
        noteDiskWrite(false);
        return;
    }
    if (found.foreignLogAside)
        tellAboutFiles(OfflineNotice::foreignLogMoved(*found.foreignLogAside));
    if (!found.companionsAside.isEmpty())
        tellAboutFiles(OfflineNotice::companionsMoved(found.companionLinked, found.companionsAside));
    if (!found.snapshot && !found.unreadable)
        return;
    if (found.snapshot && !found.salvaged)
        found.salvaged = *found.snapshot;
    const std::optional<UsableSnapshot> read = usableSnapshot(std::move(found.snapshot));
    if (!read) {
        // Written to the new file at once: the old one is no longer read.
        if (setAsideUnreadable(found))
            persist();
        return;
    }
    const OfflineSnapshot &snapshot = read->snapshot;
    // A snapshot of an older version is converted now, and read once only;
    // one read from the database is there already and costs no write.
    const bool saved = m_disk.save(snapshot);
    if (snapshot.syncedVersion == noCopyYet) {
        m_keptWithoutCopy = true;
        m_sync.restoreWithoutCopy(snapshot);
        m_sync.showOwed(m_document);
        return;
    }
    m_baseline = Document::fromWire(read->baseline);
    if (!saved)
        m_unsavedWire = snapshot.wireDocument;
    m_lastSyncedAt = snapshot.syncedAt;
    m_sync.restore(snapshot);
    if (auto rebuilt = rebuiltFromBaseline())
        m_document = std::move(*rebuilt);
}

bool Store::setAsideUnreadable(const OfflineDisk::Read &found)
{
    // The store starts without the file, but edits kept under another format
    // or before some damage are not destroyed by its first write.
    const std::optional<QString> aside = m_disk.setAside();
    if (found.linked) {
        tellAboutFiles(OfflineNotice::storeNotAFile(found.aLink));
        return false;
    }
    // The baseline is only the service's copy, loaded again; the queue and
    // its marks exist nowhere else. They are taken as edits made before any
    // copy came.
    qsizetype kept = 0;
    bool took = false;
    if (found.salvaged) {
        OfflineSnapshot salvaged = *found.salvaged;
        salvaged.wireDocument.clear();
        salvaged.syncedVersion = noCopyYet;
        salvaged.appliedVersion.reset();
        salvaged.applied.reset();
        kept = salvaged.queue.size();
        if (!salvaged.queue.isEmpty() || salvaged.inFlight) {
            takeUnreachedSnapshot(salvaged, WireBaseline {});
            took = true;
        }
    }
    if (aside)
        tellAboutFiles(OfflineNotice::damagedFileMoved(kept, *aside));
    return took;
}

void Store::tellAboutFiles(const QString &notice)
{
    m_fileNotice = notice;
    setLastError(notice, ErrorOrigin::ThisComputer);
}

std::optional<Document> Store::rebuiltFromBaseline() const
{
    if (!m_baseline)
        return std::nullopt;
    Document document = *m_baseline;
    m_sync.showOwed(document);
    return document;
}

void Store::takeBaseline(const APIClient::LoadResult &result)
{
    // A loaded result's document is its wire document converted.
    m_baseline = result.document;
    m_unsavedWire = result.wire;
}

void Store::adopt(const APIClient::LoadResult &result)
{
    // However the copy came (a refresh, an edit's confirming load), it ends
    // being offline, and the user hears so; a sync tells its own outcome.
    const bool cameBack = m_isOffline && !m_reconciling;
    m_sync.takeCopy(result);
    takeBaseline(result);
    // Edits queued meanwhile, or still on their way, are not in the copy:
    // they stay shown.
    assign(m_document, *rebuiltFromBaseline(), &Store::documentChanged);
    // The fresh copy holds whatever an edit no longer queued did, unless
    // the edit is still on its way.
    m_sync.unmarkSettled();
    assign(m_lastSyncedAt, m_clock.now(), &Store::lastSyncedAtChanged);
    assign(m_lastRefresh, m_clock.now(), &Store::lastRefreshChanged);
    // A load that worked says nothing about the disk.
    if (m_lastError != diskFailureText() && m_lastError != m_fileNotice)
        assign(m_lastError, std::nullopt, &Store::lastErrorChanged);
    assign(m_isOffline, false, &Store::isOfflineChanged);
    persist();
    if (cameBack)
        announce(u"Back online"_s);
}

void Store::persist()
{
    // Taken first: what the file held may bring a copy of the list.
    const bool reached = reachDisk();
    if (!m_baseline) {
        // Edits made before the first copy came are kept all the same, over
        // an empty list that stands for no copy at all; so are the marks of
        // those sent meanwhile, which the list shows until their answer.
        const bool nothingKept = m_sync.owesNothing();
        // What was written before goes when the last of it is settled (a
        // refused edit, say): left there, the next start would send it again.
        if (nothingKept && !m_keptWithoutCopy) {
            // The file read again and owes nothing: no save is needed to
            // take back a line about it.
            if (reached && m_outdatedDiskFailure)
                noteDiskWrite(true);
            return;
        }
        OfflineSnapshot snapshot;
        snapshot.wireDocument = encodeRecordBytes(WireDocument {});
        snapshot.syncedVersion = noCopyYet;
        snapshot.syncedAt = m_clock.now();
        m_sync.saveWithoutCopy(snapshot);
        if (!nothingKept)
            m_keptWithoutCopy = true;
        const bool saved = reached && m_disk.save(snapshot);
        if (saved && nothingKept)
            m_keptWithoutCopy = false;
        noteStartedAfresh();
        noteDiskWrite(saved);
        return;
    }
    OfflineSnapshot snapshot;
    if (m_unsavedWire)
        snapshot.wireDocument = *m_unsavedWire;
    snapshot.syncedAt = m_lastSyncedAt.value_or(m_clock.now());
    m_sync.save(snapshot);
    const bool saved = reached &&
        m_disk.save(snapshot, m_unsavedWire ? OfflineDisk::Baseline::Given : OfflineDisk::Baseline::InFile);
    if (saved)
        m_unsavedWire.reset();
    noteStartedAfresh();
    noteDiskWrite(saved);
}

void Store::noteStartedAfresh()
{
    if (m_disk.takeStartedAfresh())
        tellAboutFiles(OfflineNotice::savedAfresh());
}

void Store::retryDisk()
{
    if (!m_diskUnreached) {
        m_diskRetry.stop();
        return;
    }
    persist();
}

bool Store::reachDisk()
{
    if (!m_diskUnreached)
        return true;
    OfflineDisk::Read found = m_disk.read(OfflineDisk::Patience::DuringTheRun);
    if (found.unreached)
        return false;
    m_diskUnreached = false;
    m_diskRetry.stop();
    const qsizetype queuedBefore = m_sync.queue().size();
    // What the file held goes out with the rest, once it is taken and saved.
    const auto sendTaken = qScopeGuard([this, queuedBefore] {
        if (m_sync.queue().size() > queuedBefore)
            QTimer::singleShot(0, this, [this] { syncSoon(); });
    });
    if (m_hasUnreadEarlier) {
        // The edits read now are no longer unread: should this save fail,
        // that is said afresh without them. The line that speaks of them
        // stands until the save that writes them has worked: taken away
        // first, it told the user all was well while the edits made
        // meanwhile were still in memory alone.
        if (m_lastError == diskFailureText())
            m_outdatedDiskFailure = m_lastError;
        m_hasUnreadEarlier = false;
        m_unreadEarlier.reset();
    }
    if (found.foreignLogAside)
        tellAboutFiles(OfflineNotice::foreignLogMoved(*found.foreignLogAside));
    if (!found.companionsAside.isEmpty())
        tellAboutFiles(OfflineNotice::companionsMoved(found.companionLinked, found.companionsAside));
    if (found.snapshot && !found.salvaged)
        found.salvaged = *found.snapshot;
    if (std::optional<UsableSnapshot> read = usableSnapshot(std::move(found.snapshot)))
        takeUnreachedSnapshot(read->snapshot, read->baseline);
    else if (found.unreadable || found.salvaged)
        setAsideUnreadable(found);
    m_sync.lateReadOver();
    // Whatever the file held is in memory now, and this save writes it
    // with everything kept meanwhile.
    return true;
}

void Store::takeUnreachedSnapshot(const OfflineSnapshot &snapshot, const WireBaseline &baseline)
{
    const bool takeCopy = !m_baseline && snapshot.syncedVersion != noCopyYet;
    const QList<PendingOp> queue = m_sync.mergeLate(snapshot, takeCopy);
    if (takeCopy) {
        m_baseline = Document::fromWire(baseline);
        m_unsavedWire = snapshot.wireDocument;
        assign(m_lastSyncedAt, std::optional(snapshot.syncedAt), &Store::lastSyncedAtChanged);
    } else if (m_baseline) {
        // The copy this run took may hold items the file's adds made whose
        // answer was lost: taken for items that were there before, they
        // would be made again.
        const Document lateCopy = Document::fromWire(baseline);
        const QList<PendingOp> claimed = m_sync.claimItemsOfUnansweredAdds(*m_baseline, lateCopy);
        m_sync.holdLateEditsToTheirCopy(snapshot, lateCopy, claimed);
    }
    if (snapshot.syncedVersion == noCopyYet && !queue.isEmpty())
        m_keptWithoutCopy = true;
    if (auto rebuilt = rebuiltFromBaseline()) {
        assign(m_document, std::move(*rebuilt), &Store::documentChanged);
    } else {
        changeDocument([&](Document &document) {
            for (const PendingOp &op : std::as_const(queue))
                apply(op, document, m_clock.now());
        });
    }
}

void Store::noteDiskWrite(bool saved)
{
    const std::optional<QString> outdated = std::exchange(m_outdatedDiskFailure, std::nullopt);
    const bool outdatedShown = outdated && m_lastError == outdated;
    if (saved != m_diskFailing && !outdatedShown)
        return;
    m_diskFailing = !saved;
    // Said once when saving starts to fail, taken back when it works again.
    if (m_diskFailing)
        setLastError(diskFailureText(), ErrorOrigin::ThisComputer);
    else if (outdatedShown || m_lastError == diskFailureText())
        setLastError(std::nullopt);
}

QString Store::diskFailureText() const
{
    const QString failure = u"Can't save changes on this computer. Keep Orvella open until they reach the service."_s;
    if (!m_hasUnreadEarlier)
        return failure;
    return failure + u' ' + OfflineNotice::earlierChangesUnread(m_unreadEarlier);
}

void Store::queueChanged()
{
    assign(m_queuedEdits, qint64(m_sync.queue().size()), &Store::queuedEditsChanged);
    followConflictCount();
}

void Store::showRebuilt()
{
    if (auto rebuilt = rebuiltFromBaseline())
        assign(m_document, std::move(*rebuilt), &Store::documentChanged);
}

void Store::announce(const QString &text)
{
    assign(m_flash, text, &Store::flashChanged);
    m_flashTimer.start(m_timings.announcement);
}

QString Store::limitText(const QString &body)
{
    return Failure::limitText(body);
}

bool Store::isUnreachable(const std::exception &error)
{
    return Failure::isUnreachable(error);
}

int Store::badgeCount() const
{
    int count = 0;
    if ((m_proposal && !m_proposal->deltas.isEmpty()) || m_sharedWaiting > 0)
        ++count;
    if (m_briefingUnread)
        ++count;
    return count;
}

void Store::setLimitMessage(std::optional<QString> message)
{
    assign(m_limitMessage, std::move(message), &Store::limitMessageChanged);
}

void Store::setLastError(std::optional<QString> error, ErrorOrigin origin)
{
    // The same words from another place are news too.
    const bool moved = error && origin != m_lastErrorOrigin;
    if (error)
        m_lastErrorOrigin = origin;
    if (!moved) {
        assign(m_lastError, std::move(error), &Store::lastErrorChanged);
        return;
    }
    m_lastError = std::move(error);
    Q_EMIT lastErrorChanged();
}

} // namespace orvella

// The sync engine's own state: the queue and what each edit in it has been
// through, the versions the service reported, and what a snapshot keeps of them.

#include "store/sync/syncengine.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace orvella {

SyncEngine::SyncEngine(SyncHost &host, APIClient &client, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_client(client)
    , m_clock(clock)
{
    m_lastRunWait.setSingleShot(true);
    m_lastRunWait.setTimerType(Qt::PreciseTimer);
    connect(&m_lastRunWait, &QTimer::timeout, this, &SyncEngine::lastRunWaitChanged);
    connect(&m_lastRunWait, &QTimer::timeout, this, &SyncEngine::lastRunServed);
}

namespace {

// Whether `later` leaves nothing of `earlier` to send: an edit of the same
// item that sets what it set.
bool supersedes(const PendingOp &later, const PendingOp &earlier)
{
    if (later.itemId() != earlier.itemId() || later.value.index() != earlier.value.index())
        return false;
    return !std::holds_alternative<PendingOp::Add>(later.value) &&
        !std::holds_alternative<PendingOp::Restore>(later.value);
}

// The edits of `edits` that `queue` holds, as many times as it holds them.
QList<PendingOp> stillQueued(const QList<PendingOp> &edits, QList<PendingOp> queue)
{
    QList<PendingOp> kept;
    for (const PendingOp &op : edits) {
        if (queue.removeOne(op))
            kept.append(op);
    }
    return kept;
}

} // namespace

void SyncEngine::setQueue(QList<PendingOp> queue)
{
    m_queue = std::move(queue);
    if (m_queue.isEmpty())
        m_headStuck = false;
    // An edit that left the queue is no online edit waiting: an equal one
    // queued offline later must not pass for it.
    if (!m_queuedOnline.isEmpty())
        m_queuedOnline = stillQueued(m_queuedOnline, m_queue);
    m_host.queueChanged();
}

bool SyncEngine::holdsOfflineEdits() const
{
    return m_queue.size() > m_queuedOnline.size();
}

QList<PendingOp> SyncEngine::queueToSave() const
{
    if (m_waiting.isEmpty())
        return m_queue;
    return m_queue + m_waiting;
}

void SyncEngine::enqueue(const PendingOp &op)
{
    // Kept back by the keyring too: the list shown may be the last run's,
    // however old, as offline.
    if (!m_host.holdsEditsBack())
        m_queuedOnline.append(op);
    QList<PendingOp> queue = m_queue;
    queue.append(op);
    setQueue(std::move(queue));
    // Written before the edit returns, so a quit right after loses nothing.
    m_host.persist();
}

void SyncEngine::requeue(const PendingOp &op)
{
    // Anything queued was queued after the edit went out, since an edit goes
    // out only when the queue is empty: it goes ahead of those of its item.
    // Not ahead of those a file read late brought meanwhile: a run before
    // this one made them, before this edit.
    QList<PendingOp> queue = m_queue;
    const auto later = std::find_if(queue.cbegin(), queue.cend(), [&](const PendingOp &queued) {
        return queued.itemId() == op.itemId() && !queued.readLate;
    });
    queue.insert(later - queue.cbegin(), op);
    setQueue(std::move(queue));
    // Written before the edit returns, so a quit right after loses nothing.
    m_host.persist();
}

void SyncEngine::drop(const PendingOp &op)
{
    // The queue may have been emptied or changed while the request was out.
    if (m_queue.isEmpty() || !(m_queue.first() == op))
        return;
    QList<PendingOp> rest = m_queue;
    rest.removeFirst();
    setQueue(std::move(rest));
}

bool SyncEngine::remapQueue(const QString &localID, const QString &serverID)
{
    QList<PendingOp> remapped = remap(m_queue, localID, serverID);
    if (remapped == m_queue)
        return false;
    setQueue(std::move(remapped));
    // Written before the edit returns, so a quit right after loses nothing.
    m_host.persist();
    return true;
}

bool SyncEngine::addOwed(const QString &localID) const
{
    const auto addOf = [&](const PendingOp &op) {
        const auto *added = std::get_if<PendingOp::Add>(&op.value);
        return added && added->localID == localID;
    };
    return std::any_of(m_queue.cbegin(), m_queue.cend(), addOf) ||
        std::any_of(m_sending.cbegin(), m_sending.cend(), addOf) ||
        std::any_of(m_inFlight.cbegin(), m_inFlight.cend(), [&](const SentEdit &sent) { return addOf(sent.op); });
}

bool SyncEngine::withdrawQueuedDelete(const QString &id)
{
    // Only a delete that was never sent: one marked as sent may have been
    // applied, and is restored on the service once it is settled.
    const auto unsent = [&](const PendingOp &op) {
        const auto *deleted = std::get_if<PendingOp::Delete>(&op.value);
        return deleted && deleted->id == id && !isInFlight(op) && !m_sending.contains(op);
    };
    const auto found = std::find_if(m_queue.crbegin(), m_queue.crend(), unsent);
    if (found == m_queue.crend())
        return false;
    QList<PendingOp> queue = m_queue;
    queue.removeAt(m_queue.crend() - found - 1);
    setQueue(std::move(queue));
    m_host.persist();
    return true;
}

void SyncEngine::discard(const QList<PendingOp> &discarded)
{
    QList<PendingOp> kept = m_queue;
    for (const PendingOp &op : discarded) {
        const std::optional<PendingOp> taken = takeCopyOf(kept, op);
        // A discarded edit loses its mark too: a restart would otherwise
        // take it for an edit still owed to the service and send it again.
        if (taken && !stillOut(taken->sending))
            unmark(*taken);
    }
    setQueue(std::move(kept));
    m_host.persist();
}

bool SyncEngine::maySendPastQueue(const PendingOp &op, bool conflictPending) const
{
    if (!conflictPending && !m_headStuck)
        return false;
    return std::none_of(m_queue.cbegin(), m_queue.cend(),
                        [&](const PendingOp &queued) { return queued.itemId() == op.itemId(); });
}

void SyncEngine::keepWaiting(const PendingOp &op)
{
    m_waiting.append(op);
    // Written before the edit returns, so a quit right after loses nothing.
    m_host.persist();
}

void SyncEngine::newMark(PendingOp &op)
{
    op.sending = ++m_lastSending;
    m_inFlight.insert(op.sending, SentEdit {op, m_clock.now()});
}

void SyncEngine::markSending(PendingOp &op)
{
    // Its place among the edits being sent is the equal one not marked yet:
    // equal edits waiting behind it are the same edit until each goes.
    const auto place = std::find_if(m_sending.begin(), m_sending.end(), [&](const PendingOp &sending) {
        return sending == op && (sending.sending == op.sending || !isInFlight(sending));
    });
    newMark(op);
    if (place != m_sending.end())
        place->sending = op.sending;
    m_host.persist();
}

void SyncEngine::markHead(PendingOp &op)
{
    newMark(op);
    if (!m_queue.isEmpty() && m_queue.first() == op)
        m_queue.first().sending = op.sending;
    m_host.persist();
}

bool SyncEngine::stillOut(quint64 sending) const
{
    return sending != 0 && std::any_of(m_sending.cbegin(), m_sending.cend(),
                                       [&](const PendingOp &op) { return op.sending == sending; });
}

void SyncEngine::unmarkSettled()
{
    // While a killed run's requests may still be served, a copy says nothing
    // of what they will do: their marks wait for the sync that ends the wait.
    if (m_lastRunWait.isActive())
        return;
    QSet<quint64> owed;
    for (const PendingOp &op : std::as_const(m_queue))
        owed.insert(op.sending);
    for (const PendingOp &op : std::as_const(m_sending))
        owed.insert(op.sending);
    m_inFlight.removeIf([&owed](const auto &mark) { return !owed.contains(mark.key()); });
}

void SyncEngine::noteAppliedVersion(const std::optional<qint64> &version)
{
    // A reply without a version leaves the last one known: the next sync then
    // asks the user, as it did before.
    if (version) {
        m_appliedVersion = *version;
        noteReportedVersion(*version);
    }
}

void SyncEngine::endSending(const PendingOp &op)
{
    takeCopyOf(m_sending, op);
    const bool addsOut = std::any_of(m_sending.cbegin(), m_sending.cend(), [](const PendingOp &sending) {
        return std::holds_alternative<PendingOp::Add>(sending.value);
    });
    if (!addsOut)
        m_madeHere.clear();
}

void SyncEngine::followAddedItem(const QString &localID, const QString &serverID)
{
    m_editLine.rename(localID, serverID);
    m_sending = remap(m_sending, localID, serverID);
    // Saved under the local id, an edit still waiting its turn would find no
    // add owed for it after a kill, and be withdrawn unsent.
    m_waiting = remap(m_waiting, localID, serverID);
    // Before the queue takes the id, so they are still found in it.
    m_queuedOnline = remap(m_queuedOnline, localID, serverID);
}

void SyncEngine::keepApplied(PendingOp op, const QString &serverID)
{
    if (auto *added = std::get_if<PendingOp::Add>(&op.value)) {
        added->localID = serverID;
        m_madeHere.insert(serverID);
    }
    // An edit read late was made before any of this run's: once one of
    // this run's is applied, the earlier one of its item and kind would
    // put the older value back.
    if (!op.readLate) {
        if (m_lateReadAwaited)
            m_appliedBeforeLateRead.append(op);
        QList<PendingOp> queue = m_queue;
        const bool dropped = queue.removeIf([&](const PendingOp &late) {
            return late.readLate && supersedes(op, late) && !m_sending.contains(late);
        }) > 0;
        if (dropped) {
            setQueue(std::move(queue));
            m_host.persist();
        }
    }
    m_appliedEdits.append(std::move(op));
}

void SyncEngine::takeCopy(const APIClient::LoadResult &loaded)
{
    claimItemsOfUnansweredAdds(loaded.document);
    const qint64 version = loaded.version;
    m_syncedVersion = version;
    noteReportedVersion(version);
    m_appliedVersion.reset();
    m_appliedEdits.clear();
    m_baselinePastQueue = false;
}

void SyncEngine::noteReportedVersion(qint64 version)
{
    ++m_versionReports;
    m_reportedVersion = version;
}

QCoro::Task<SyncEngine::LoadedCopy> SyncEngine::loadCopy()
{
    const QPointer self(this);
    const quint64 reportsBefore = m_versionReports;
    LoadedCopy loaded;
    loaded.result = co_await m_client.loadForSync();
    // The service's version never goes back: a copy older than a version
    // reported while it was out was read before that report.
    if (self)
        loaded.overtaken = m_versionReports != reportsBefore && loaded.result.version < m_reportedVersion;
    co_return loaded;
}

QList<PendingOp> SyncEngine::answerConflict()
{
    ++m_conflictAnswers;
    return std::exchange(m_conflictEdits, {});
}

qint64 SyncEngine::conflictOver(bool alreadyPending)
{
    // Edits queued after the conflict was raised were made on a list that
    // already showed it: the answer is not about them.
    // Nor is it about online edits waiting their turn: those go either way.
    if (!alreadyPending) {
        m_conflictEdits = m_queue;
        for (const PendingOp &op : std::as_const(m_queuedOnline))
            m_conflictEdits.removeOne(op);
    }
    return m_conflictEdits.size();
}

qint64 SyncEngine::followConflict()
{
    QList<PendingOp> queued = m_queue;
    QList<PendingOp> still;
    for (const PendingOp &op : std::as_const(m_conflictEdits)) {
        if (queued.removeOne(op))
            still.append(op);
    }
    m_conflictEdits = std::move(still);
    return m_conflictEdits.size();
}

QList<PendingOp> SyncEngine::takeMarks(const OfflineSnapshot &snapshot)
{
    m_inFlight = snapshot.inFlight.value_or(SentEdits {});
    for (auto it = m_inFlight.begin(); it != m_inFlight.end(); ++it)
        it->op.sending = it.key();
    m_lastSending = m_inFlight.isEmpty() ? 0 : m_inFlight.lastKey();
    QList<PendingOp> queue = snapshot.queue;
    QSet<quint64> named;
    for (PendingOp &op : queue) {
        if (!isInFlight(op) || named.contains(op.sending))
            op.sending = 0;
        else
            named.insert(op.sending);
    }
    return queue;
}

void SyncEngine::restoreWithoutCopy(const OfflineSnapshot &snapshot)
{
    const QList<PendingOp> saved = takeMarks(snapshot);
    noteLastRunsSends();
    const QList<PendingOp> queue = withUnansweredEdits(saved);
    takeSentAsOnline(queue);
    setQueue(queue);
}

void SyncEngine::restore(const OfflineSnapshot &snapshot)
{
    m_syncedVersion = snapshot.syncedVersion;
    m_strikes = snapshot.strikes.value_or(QHash<PendingOp, qint64> {});
    const QList<PendingOp> saved = takeMarks(snapshot);
    noteLastRunsSends();
    const QList<PendingOp> queue = withUnansweredEdits(saved);
    takeSentAsOnline(queue);
    setQueue(queue);
    m_appliedVersion = snapshot.appliedVersion;
    m_appliedEdits = snapshot.applied.value_or(QList<PendingOp> {});
}

QList<PendingOp> SyncEngine::mergeLate(const OfflineSnapshot &snapshot, bool takeCopy)
{
    // The edits of the run before were made before any of this run: they go
    // first. Their sendings are numbered past this run's.
    const SentEdits kept = m_inFlight;
    const quint64 lastOfThisRun = m_lastSending;
    const QList<PendingOp> saved = takeMarks(snapshot);
    SentEdits lateMarks;
    for (auto it = m_inFlight.cbegin(); it != m_inFlight.cend(); ++it) {
        SentEdit renumbered = it.value();
        renumbered.op.sending += lastOfThisRun;
        lateMarks.insert(renumbered.op.sending, renumbered);
    }
    m_inFlight = lateMarks;
    QList<PendingOp> lateQueue = saved;
    for (PendingOp &op : lateQueue) {
        if (op.sending != 0)
            op.sending += lastOfThisRun;
    }
    m_lastSending += lastOfThisRun;
    noteLastRunsSends();
    QList<PendingOp> queue = withUnansweredEdits(lateQueue);
    takeSentAsOnline(queue);
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        m_inFlight.insert(it.key(), it.value());
    const QHash<PendingOp, qint64> strikes = snapshot.strikes.value_or(QHash<PendingOp, qint64> {});
    for (auto it = strikes.cbegin(); it != strikes.cend(); ++it)
        m_strikes.insert(it.key(), std::max(m_strikes.value(it.key()), it.value()));
    if (takeCopy) {
        m_syncedVersion = snapshot.syncedVersion;
        m_appliedVersion = snapshot.appliedVersion;
        m_appliedEdits = snapshot.applied.value_or(QList<PendingOp> {});
    }
    // What this run had the service apply meanwhile came after them.
    queue.removeIf([this](const PendingOp &readLate) {
        return std::any_of(m_appliedBeforeLateRead.cbegin(), m_appliedBeforeLateRead.cend(),
                           [&](const PendingOp &applied) { return supersedes(applied, readLate); });
    });
    for (PendingOp &late : queue)
        late.readLate = true;
    setQueue(queue + m_queue);
    return queue;
}

void SyncEngine::holdLateEditsToTheirCopy(const OfflineSnapshot &snapshot, const Document &lateCopy,
                                          const QList<PendingOp> &claimedAdds)
{
    if (snapshot.queue.isEmpty() || snapshot.syncedVersion < 0 || snapshot.syncedVersion == m_syncedVersion)
        return;
    // Those edits were made on the copy that file held, not on the one this
    // run loaded since. Between the two only the user's own edits may lie
    // (that run's, served with their answer lost, and this run's): then they
    // go onto this run's copy as they would have gone onto theirs. Anything
    // else changed elsewhere, and is not in them: the version they were made
    // against is kept, so the next sync finds the service's copy moved and
    // asks the user, rather than replaying them over that change.
    if (lateCopyMovedOnlyByOwnEdits(lateCopy, claimedAdds))
        return;
    m_syncedVersion = std::min(m_syncedVersion, snapshot.syncedVersion);
    m_appliedVersion.reset();
    m_baselinePastQueue = true;
}

void SyncEngine::lateReadOver()
{
    m_lateReadAwaited = false;
    m_appliedBeforeLateRead.clear();
}

void SyncEngine::saveWithoutCopy(OfflineSnapshot &snapshot) const
{
    snapshot.queue = queueToSave();
    if (!m_inFlight.isEmpty())
        snapshot.inFlight = m_inFlight;
}

void SyncEngine::save(OfflineSnapshot &snapshot)
{
    m_strikes.removeIf([this](const auto &entry) { return !m_queue.contains(entry.key()); });
    snapshot.syncedVersion = m_syncedVersion;
    snapshot.queue = queueToSave();
    if (!m_strikes.isEmpty())
        snapshot.strikes = m_strikes;
    if (!m_inFlight.isEmpty())
        snapshot.inFlight = m_inFlight;
    snapshot.appliedVersion = m_appliedVersion;
    if (!m_appliedEdits.isEmpty())
        snapshot.applied = m_appliedEdits;
}

void SyncEngine::takeSentAsOnline(const QList<PendingOp> &queue)
{
    for (const PendingOp &op : queue) {
        if (isInFlight(op))
            m_queuedOnline.append(op);
    }
}

void SyncEngine::noteLastRunsSends()
{
    for (const SentEdit &sent : std::as_const(m_inFlight)) {
        if (!m_lastRunsLatestSend || sent.sentAt > *m_lastRunsLatestSend)
            m_lastRunsLatestSend = sent.sentAt;
    }
}

void SyncEngine::forget()
{
    setQueue({});
    m_syncedVersion = 0;
    m_strikes.clear();
    m_inFlight.clear();
    m_lastSending = 0;
    m_sending.clear();
    m_waiting.clear();
    m_madeHere.clear();
    m_conflictEdits.clear();
    m_appliedBeforeLateRead.clear();
    m_headStuck = false;
    m_baselinePastQueue = false;
    m_lastRunsLatestSend.reset();
    // The wait was for the account signed out: nothing follows it.
    if (m_lastRunWait.isActive()) {
        m_lastRunWait.stop();
        Q_EMIT lastRunWaitChanged();
    }
    m_editLine.clear();
    m_appliedVersion.reset();
    m_appliedEdits.clear();
    m_setAsideNotice.reset();
    m_refusalNotices.clear();
}

} // namespace orvella

// An edit the list already shows, from the moment the store hands it over
// to the service's answer: queued when it may not go now, or sent on its
// own once the earlier edits of its item are answered, and what the answer
// leaves behind.

#include "store/storelog.h"
#include "store/sync/syncengine.h"

#include <QPointer>

namespace orvella {

QCoro::Task<SyncEngine::Handed> SyncEngine::hand(PendingOp op, StillWanted wanted)
{
    if (queueInstead(op))
        co_return Handed {Handed::Outcome::Queued, std::nullopt};
    co_return co_await sendAlone(std::move(op), std::move(wanted));
}

bool SyncEngine::queueInstead(const PendingOp &op)
{
    // An earlier edit of the item is still on its way or waiting its turn:
    // this one takes its place behind it, and goes to the queue, if it must,
    // only once the earlier ones have gone there or been answered. Queued at
    // once, it would go ahead of them, and the older edit would land last.
    if (m_editLine.holds(op.itemId()))
        return false;
    // Until the keyring answers, an edit is kept like one made offline; the
    // launch's sync sends it once the token is in.
    if (m_host.holdsEditsBack()) {
        enqueue(op);
        return true;
    }
    // Edits still queued (after a failed replay, or waiting for the user's
    // answer to a conflict) reach the service first: one sent past them would
    // be overwritten when they replay.
    // Past a head that keeps failing, or a queue waiting on the user's answer
    // to a conflict, an edit of another item goes on its own.
    if (!m_queue.isEmpty() && !maySendPastQueue(op, m_host.conflictPending())) {
        enqueue(op);
        m_host.syncSoon();
        return true;
    }
    return false;
}

QCoro::Task<SyncEngine::Handed> SyncEngine::sendAlone(PendingOp op, StillWanted wanted)
{
    const QPointer self(this);
    const bool adding = std::holds_alternative<PendingOp::Add>(op.value);
    beginSending(op);
    const EditLine::Ticket ticket = m_editLine.join(op.itemId());
    // Should the program be killed before the answer, the next start looks
    // for what the edit did before it compares the service's version. One
    // waiting behind an earlier edit of its item has not gone: it is kept as
    // queued, so a restart sends it after that edit whatever became of it.
    if (m_editLine.isTurn(ticket))
        markSending(op);
    else
        keepWaiting(op);
    // Signed out meanwhile: the line and the marks went with the account.
    if (!co_await m_editLine.waitTurn(ticket) || !self || !wanted())
        co_return Handed {};
    // The add ahead was answered meanwhile: the edit names the item as the
    // service does, as it was saved since.
    if (const QString now = m_editLine.itemOf(ticket); now != op.itemId())
        op = remap({op}, op.itemId(), now).constFirst();
    stopWaiting(op);
    if (!adding) {
        if (std::optional<Handed> settled = settleBeforeSending(op, ticket))
            co_return *settled;
    }
    if (!isInFlight(op))
        markSending(op);
    QString serverID;
    std::optional<qint64> version;
    std::optional<Failure> failure;
    try {
        if (const auto *added = std::get_if<PendingOp::Add>(&op.value)) {
            const APIClient::AddedItem made = co_await send(*added);
            serverID = made.id;
            version = made.version;
        } else {
            version = co_await execute(op);
        }
    } catch (const std::exception &error) {
        qCWarning(lcSync).noquote() << "sending an edit failed:" << loggedReason(error);
        failure = Failure::of(error);
    }
    // Signed out meanwhile: the edit belonged to a list no longer shown.
    if (!self)
        co_return Handed {};
    endSending(op);
    if (!wanted())
        co_return Handed {};
    if (failure) {
        // Refused before any of it left, it never went: a restart need not
        // wait for the service to finish with it.
        if (failure->reachedNothing) {
            unmark(op);
            op.sending = 0;
        }
        co_return settleFailure(op, *failure, ticket);
    }
    // The service has the change: nothing is undone and nothing is queued.
    // Should the reload that follows fail, neither the shown item nor an
    // edit queued meanwhile keeps the local id, and the version this edit
    // left is known: an edit queued later then raises no conflict with it.
    unmark(op);
    noteAppliedVersion(version);
    keepApplied(op, serverID);
    if (const auto *added = std::get_if<PendingOp::Add>(&op.value)) {
        m_host.renameItem(added->localID, serverID);
        followAddedItem(added->localID, serverID);
        // Edits queued meanwhile take the id too, even of an item no longer
        // shown (a queued delete), so none is sent under the local id. The
        // answer and the edits it re-keyed are written together: a kill from
        // here on finds the add made and every edit behind it owed.
        if (!remapQueue(added->localID, serverID))
            m_host.persist();
    }
    m_editLine.leave(ticket);
    co_return Handed {Handed::Outcome::Applied, std::nullopt};
}

SyncEngine::Handed SyncEngine::settleFailure(const PendingOp &op, const Failure &failure, EditLine::Ticket ticket)
{
    if (failure.unreachable) {
        // A connection lost after the request went out may have left the
        // change made: it keeps its mark, and the replay looks for what it
        // did before sending it again.
        requeue(op);
        m_editLine.leave(ticket);
        return Handed {Handed::Outcome::Queued, failure};
    }
    // A refused edit is settled: a mark left on disk would cost the next
    // start a full load to look for it.
    unmark(op);
    m_host.persist();
    m_editLine.leave(ticket);
    return Handed {Handed::Outcome::Refused, failure};
}

std::optional<SyncEngine::Handed> SyncEngine::settleBeforeSending(const PendingOp &op, EditLine::Ticket ticket)
{
    std::optional<Handed> settled;
    if (LocalID::isLocal(op.itemId()) && !addOwed(op.itemId())) {
        // The add ahead was refused or taken back: the service never made
        // the item, there is nothing there to change, and the edit goes with it.
        settled = Handed {};
        unmark(op);
        m_host.persist();
    } else if (m_host.holdsEditsBack() || (!m_queue.isEmpty() && !maySendPastQueue(op, m_host.conflictPending()))) {
        // The edit ahead lost the connection or left edits queued: this one
        // follows it into the queue, unsent. So does the edit of an item whose
        // add lost its connection: the add waits in the queue ahead of it.
        settled = Handed {Handed::Outcome::Queued, std::nullopt};
        // It never went: its own mark goes, and an equal edit ahead, queued
        // again after its connection was lost, keeps its own.
        unmark(op);
        PendingOp unsent = op;
        unsent.sending = 0;
        enqueue(unsent);
        if (!m_host.holdsEditsBack())
            m_host.syncSoon();
    }
    if (settled) {
        endSending(op);
        m_editLine.leave(ticket);
    }
    return settled;
}

} // namespace orvella

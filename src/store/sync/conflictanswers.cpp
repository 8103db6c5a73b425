// The user's answer to a conflict, once it has its turn: which queued edits
// go to the service over the change made elsewhere, and which are dropped.

#include "store/sync/syncengine.h"

#include <QPointer>

namespace orvella {

QCoro::Task<std::optional<QString>> SyncEngine::keepMine(StillWanted wanted)
{
    co_await replayQueue(wanted);
    if (!wanted())
        co_return std::nullopt;
    co_await reload(wanted);
    if (!wanted())
        co_return std::nullopt;
    co_return takeSetAsideNotice();
}

QCoro::Task<std::optional<QString>> SyncEngine::keepOnline(QList<PendingOp> discarded, StillWanted wanted)
{
    // A conflict raised again while this answer waited its turn is about
    // the same edits, or about fewer.
    for (const PendingOp &op : takeConflictEdits()) {
        if (!discarded.contains(op))
            discarded.append(op);
    }
    discard(discarded);
    // The discarded edits leave the screen now, not only once a load succeeds.
    m_host.showWithoutDroppedEdit();
    co_await reload(wanted);
    if (!wanted())
        co_return std::nullopt;
    // Edits made after the conflict was raised go on top of the online version.
    if (m_queue.isEmpty())
        co_return std::nullopt;
    co_return co_await keepMine(std::move(wanted));
}

QCoro::Task<bool> SyncEngine::restoreInLine(QString id, std::function<bool()> mayGo)
{
    const QPointer self(this);
    // A delete of the item on its way, or waiting behind an earlier edit of
    // it, is answered first: a restore that overtook it would be undone by it.
    const EditLine::Ticket ticket = m_editLine.join(id);
    const bool turn = co_await m_editLine.waitTurn(ticket);
    if (!self)
        co_return false;
    if (!turn || !mayGo()) {
        m_editLine.leave(ticket);
        co_return false;
    }
    // Marked on disk before it goes, like any edit sent: should its answer
    // be lost, the next sync looks for what it did, and the version it moved
    // is not taken for a change made elsewhere.
    PendingOp op {PendingOp::Restore {id}};
    beginSending(op);
    markSending(op);
    std::optional<qint64> version;
    try {
        version = co_await m_client.restore(id);
    } catch (const std::exception &error) {
        if (self) {
            endSending(op);
            // Answered, it was not carried out; only one lost on the way keeps its mark.
            if (Failure::of(error).status) {
                unmark(op);
                m_host.persist();
            }
            m_editLine.leave(ticket);
        }
        throw;
    }
    if (self) {
        endSending(op);
        // Answered, it is known as any edit of the user's the service
        // applied: a sync before the copy that shows the item back, or
        // after that copy failed to load, takes neither the item nor the
        // version it moved for a change made elsewhere.
        unmark(op);
        noteAppliedVersion(version);
        keepApplied(op);
        m_host.persist();
        m_editLine.leave(ticket);
    }
    co_return true;
}

} // namespace orvella

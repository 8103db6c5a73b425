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
    try {
        co_await m_client.restore(id);
    } catch (...) {
        if (self)
            m_editLine.leave(ticket);
        throw;
    }
    if (self)
        m_editLine.leave(ticket);
    co_return true;
}

} // namespace orvella

// Sending the queue to the service, head first, with the strike count of
// each edit: one that keeps failing is set aside, one refused is dropped.

#include "model/saturating.h"
#include "store/storelog.h"
#include "store/sync/syncengine.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// Server failures of one queued edit before it is set aside.
constexpr qint64 strikeLimit = 5;

// Failures that may pass: the edit stays at the head and counts a strike.
// A time-out or a "too many requests" says nothing against the edit itself.
bool isTransient(const Failure &failure)
{
    return failure.status && (*failure.status >= 500 || *failure.status == 408 || *failure.status == 429);
}

bool isRefused(const Failure &failure)
{
    return failure.status && *failure.status >= 400 && *failure.status <= 499;
}

// Gives up a queued edit's place in its item's line when its replay ends,
// however it ends.
class LeavesLine
{
public:
    LeavesLine(EditLine &line, EditLine::Ticket ticket)
        : m_line(&line)
        , m_ticket(ticket)
    {
    }
    ~LeavesLine()
    {
        if (m_line)
            m_line->leave(m_ticket);
    }
    LeavesLine(const LeavesLine &) = delete;
    LeavesLine &operator=(const LeavesLine &) = delete;

private:
    QPointer<EditLine> m_line;
    EditLine::Ticket m_ticket;
};

std::optional<QString> titleIn(const Document &document, const QString &id)
{
    const auto found = std::find_if(document.items.cbegin(), document.items.cend(),
                                    [&](const Item &item) { return item.id() == id; });
    if (found == document.items.cend())
        return std::nullopt;
    return found->title;
}

} // namespace

QCoro::Task<> SyncEngine::replayQueue(StillWanted wanted)
{
    // The queue is read afresh each turn: edits queued meanwhile go too.
    while (!m_queue.isEmpty()) {
        PendingOp op = m_queue.first();
        // An edit of the item sent before the connection went may still be
        // out: this one waits for its answer, or the service could take the
        // two in either order and keep the older.
        const EditLine::Ticket ticket = m_editLine.join(op.itemId());
        const LeavesLine leaving(m_editLine, ticket);
        if (!co_await m_editLine.waitTurn(ticket) || !wanted())
            co_return;
        // That edit, lost on its way, goes back ahead of this one.
        if (m_queue.isEmpty() || !(m_queue.first() == op))
            continue;
        const auto *added = std::get_if<PendingOp::Add>(&op.value);
        m_headStuck = false;
        // The add of its item was refused, set aside or discarded: the
        // service never made the item, and the edit goes with its add.
        if (!added && LocalID::isLocal(op.itemId()) && !addOwed(op.itemId())) {
            unmark(op);
            drop(op);
            m_host.persist();
            continue;
        }
        if (isInFlight(op)) {
            // Sent before without an answer: it is sent again only when the
            // service turns out not to have applied it. While the last run's
            // requests may still be served, the replay waits for the sync
            // that follows that wait.
            if (lastRunStillServed())
                co_return;
            co_await settleInFlightEdits(wanted);
            if (!wanted())
                co_return;
            continue;
        }
        try {
            // Marked on disk before it goes, so that after a crash before the
            // answer is recorded, a restart looks for what it did first.
            markHead(op);
            if (added) {
                const APIClient::AddedItem made = co_await send(*added);
                if (!wanted())
                    co_return;
                unmark(op);
                noteAppliedVersion(made.version);
                keepApplied(op, made.id);
                // Edits of the item made while the add was out wait behind
                // it in its line: they follow it to the service's id.
                followAddedItem(added->localID, made.id);
                drop(op);
                setQueue(remap(m_queue, added->localID, made.id));
                // The shown item takes the id too: should the reload after the
                // replay fail, a later edit of it must not name the local id.
                m_host.renameItem(added->localID, made.id);
            } else {
                const std::optional<qint64> version = co_await execute(op);
                if (!wanted())
                    co_return;
                unmark(op);
                noteAppliedVersion(version);
                keepApplied(op);
                drop(op);
            }
            // The shorter queue is saved with the version its last edit left.
            m_host.persist();
        } catch (const std::exception &error) {
            qCWarning(lcSync).noquote() << "replaying a queued edit failed:" << loggedReason(error);
            if (!wanted())
                co_return;
            if (!afterReplayFailure(op, Failure::of(error)))
                throw;
        }
    }
}

bool SyncEngine::afterReplayFailure(const PendingOp &op, const Failure &failure)
{
    // An answer came back: the service says what became of the edit.
    // Only one lost on the way keeps its mark.
    if (failure.status)
        unmark(op);
    if (failure.isRefusal(402)) {
        m_host.showLimit(failure.serviceMessage());
        drop(op);
        m_host.persist();
        m_host.showWithoutDroppedEdit();
        return true;
    }
    if (isTransient(failure)) {
        // A snapshot written elsewhere may hold any count: never wrap.
        qint64 &count = m_strikes[op];
        count = saturatingAdd(count, 1);
        const qint64 strikes = count;
        if (strikes < strikeLimit) {
            m_host.persist();
            m_headStuck = true;
            return false;
        }
        m_setAsideNotice = setAsideMessage(op);
        m_host.announce(*m_setAsideNotice);
        unmark(op);
        drop(op);
        m_host.persist();
        m_host.showWithoutDroppedEdit();
        return true;
    }
    if (isRefused(failure)) {
        // The user was told the edit was saved: its refusal is said, once.
        m_refusalNotices.append(refusalMessage(op, failure));
        drop(op);
        m_host.persist();
        m_host.showWithoutDroppedEdit();
        return true;
    }
    // An unreadable reply or a refused token: the head stays, and counts no strike.
    if (!failure.unreachable)
        m_headStuck = true;
    return false;
}

QCoro::Task<std::optional<qint64>> SyncEngine::execute(PendingOp op)
{
    if (const auto *done = std::get_if<PendingOp::SetDone>(&op.value))
        co_return co_await m_client.setDone(done->id, done->done);
    if (const auto *flagged = std::get_if<PendingOp::SetFlagged>(&op.value))
        co_return co_await m_client.setFlagged(flagged->id, flagged->flagged);
    if (const auto *deleted = std::get_if<PendingOp::Delete>(&op.value))
        co_return co_await m_client.deleteItem(deleted->id);
    if (const auto *updated = std::get_if<PendingOp::Update>(&op.value))
        co_return co_await m_client.update(updated->id, updated->title, updated->note, updated->source,
                                           LocalDay::date(updated->dueDay), updated->priority,
                                           itemLinks(updated->links));
    // An add is sent by its callers, who need the id it returns.
    co_return std::nullopt;
}

QCoro::Task<APIClient::AddedItem> SyncEngine::send(const PendingOp::Add &op)
{
    return m_client.addItem(op.title, op.note, op.section, LocalDay::date(op.dueDay), op.source, op.priority,
                            itemLinks(op.links));
}

std::optional<QString> SyncEngine::titleOf(const PendingOp &op) const
{
    if (const auto *added = std::get_if<PendingOp::Add>(&op.value))
        return added->title;
    if (const auto *updated = std::get_if<PendingOp::Update>(&op.value))
        return updated->title;
    std::optional<QString> title = titleIn(m_host.shownList(), op.itemId());
    if (!title && m_host.baseline())
        title = titleIn(*m_host.baseline(), op.itemId());
    return title;
}

QString SyncEngine::refusalMessage(const PendingOp &op, const Failure &failure) const
{
    const QString reason = failure.serviceMessage().trimmed();
    const QString refused = u" — the service refused it"_s + (reason.isEmpty() ? u"."_s : u": "_s + reason);
    const std::optional<QString> title = titleOf(op);
    if (!title)
        return u"One change couldn't be saved"_s + refused;
    const QString named = u"“"_s + *title + u"”"_s;
    if (std::holds_alternative<PendingOp::Add>(op.value))
        return u"Couldn't add "_s + named + refused;
    if (std::holds_alternative<PendingOp::Delete>(op.value))
        return u"Couldn't delete "_s + named + refused;
    return u"Couldn't save your change to "_s + named + refused;
}

std::optional<QString> SyncEngine::takeSetAsideNotice()
{
    QStringList notices = std::exchange(m_refusalNotices, {});
    if (std::optional<QString> setAside = std::exchange(m_setAsideNotice, std::nullopt))
        notices.append(*setAside);
    if (notices.isEmpty())
        return std::nullopt;
    return notices.join(u'\n');
}

QString SyncEngine::setAsideMessage(const PendingOp &op) const
{
    const std::optional<QString> title = titleOf(op);
    const QString tries = QString::number(strikeLimit) + u" tries"_s;
    if (title)
        return u"Couldn't save “"_s + *title + u"” after "_s + tries + u" — it's been set aside."_s;
    return u"One change couldn't be saved after "_s + tries + u" — it's been set aside."_s;
}

} // namespace orvella

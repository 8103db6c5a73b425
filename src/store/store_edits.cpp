// The everyday item edits and the one optimistic path they all take: shown
// at once, then sent and confirmed by a reload, queued when the service cannot
// be reached, or undone when it refuses.

#include "model/wiredate.h"
#include "platform/spawn.h"
#include "store/failure.h"
#include "store/store.h"
#include "store/storelog.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella {

// The edits build their operation in a named variable before awaiting it:
// g++ 12 mishandles a braced temporary in the argument of an awaited call.

namespace {


std::optional<QString> dayText(const std::optional<QDate> &due)
{
    if (!due)
        return std::nullopt;
    return WireDate::formatDay(*due);
}

} // namespace

QCoro::Task<> Store::toggle(Item item)
{
    PendingOp op {PendingOp::SetDone {item.id(), !item.isDone()}};
    co_await perform(std::move(op));
}

QCoro::Task<> Store::setFlagged(Item item, bool flagged)
{
    PendingOp op {PendingOp::SetFlagged {item.id(), flagged}};
    co_await perform(std::move(op));
}

QCoro::Task<bool> Store::deleteItem(Item item)
{
    if (m_listView.selection() == item.id())
        m_listView.setSelection(std::nullopt);
    PendingOp op {PendingOp::Delete {item.id()}};
    co_return co_await perform(std::move(op));
}

QCoro::Task<bool> Store::add(QString title, std::optional<QString> note, std::optional<QString> source,
                             Section section, std::optional<QDate> due, Priority priority,
                             QList<ItemLink> links, QString localID)
{
    PendingOp op {PendingOp::Add {
        .localID = std::move(localID),
        .title = std::move(title),
        .note = nonEmpty(std::move(note)),
        .source = nonEmpty(std::move(source)),
        .section = section,
        .dueDay = dayText(due),
        .priority = priority,
        .links = savedLinks(links),
    }};
    co_return co_await perform(std::move(op));
}

QCoro::Task<bool> Store::update(Item item, QString title, std::optional<QString> note,
                                std::optional<QString> source, std::optional<QDate> due, Priority priority,
                                QList<ItemLink> links)
{
    PendingOp op {PendingOp::Update {
        .id = item.id(),
        .title = std::move(title),
        .note = nonEmpty(std::move(note)),
        .source = nonEmpty(std::move(source)),
        .dueDay = dayText(due),
        .priority = priority,
        .links = savedLinks(links),
    }};
    co_return co_await perform(std::move(op));
}

QCoro::Task<bool> Store::perform(PendingOp op)
{
    changeDocument([&](Document &document) { apply(op, document, m_clock.now()); });
    if (queueInstead(op))
        co_return true;
    co_return co_await sendAlone(std::move(op));
}

bool Store::queueInstead(const PendingOp &op)
{
    // An earlier edit of the item is still on its way or waiting its turn:
    // this one takes its place behind it, and goes to the queue, if it must,
    // only once the earlier ones have gone there or been answered. Queued at
    // once, it would go ahead of them, and the older edit would land last.
    if (m_sync.editLine().holds(op.itemId()))
        return false;
    // Until the keyring answers, an edit is kept like one made offline; the
    // launch's sync sends it once the token is in.
    if (m_isOffline || m_awaitingToken) {
        m_sync.enqueue(op);
        return true;
    }
    // Edits still queued (after a failed replay, or waiting for the user's
    // answer to a conflict) reach the service first: one sent past them would
    // be overwritten when they replay.
    // Past a head that keeps failing, or a queue waiting on the user's answer
    // to a conflict, an edit of another item goes on its own.
    if (!m_sync.queue().isEmpty() && !maySendPastQueue(op)) {
        m_sync.enqueue(op);
        spawn(this, syncAfterEdit());
        return true;
    }
    return false;
}

QCoro::Task<bool> Store::sendAlone(PendingOp op)
{
    const Session session(this);
    const auto *added = std::get_if<PendingOp::Add>(&op.value);
    const QPointer self(this);
    EditLine &line = m_sync.editLine();
    m_sync.beginSending(op);
    const EditLine::Ticket ticket = line.join(op.itemId());
    // Should the program be killed before the answer, the next start looks
    // for what the edit did before it compares the service's version. One
    // waiting behind an earlier edit of its item has not gone: it is kept as
    // queued, so a restart sends it after that edit whatever became of it.
    if (line.isTurn(ticket))
        m_sync.markInFlight(op);
    else
        m_sync.keepWaiting(op);
    // Signed out meanwhile: the line and the marks went with the account.
    if (!co_await line.waitTurn(ticket) || !self || !session.current())
        co_return false;
    // The add ahead was answered meanwhile: the edit names the item as the
    // service does, as it was saved since.
    if (const QString now = line.itemOf(ticket); now != op.itemId())
        op = remap({op}, op.itemId(), now).constFirst();
    m_sync.stopWaiting(op);
    if (!added) {
        if (const std::optional<bool> settled = settleBeforeSending(op, ticket))
            co_return *settled;
    }
    if (!m_sync.isInFlight(op))
        m_sync.markInFlight(op);
    QString serverID;
    std::optional<qint64> version;
    std::optional<Failure> failure;
    try {
        if (added) {
            const APIClient::AddedItem made = co_await m_sync.send(*added);
            serverID = made.id;
            version = made.version;
        } else {
            version = co_await m_sync.execute(op);
        }
    } catch (const std::exception &error) {
        qCWarning(lcSync).noquote() << "sending an edit failed:" << loggedReason(error);
        failure = Failure::of(error);
    }
    // Signed out meanwhile: the edit belonged to a list no longer shown.
    if (self)
        m_sync.endSending(op);
    if (!session.current())
        co_return false;
    // An answer tells what became of the edit; one lost on the way does not.
    if (!failure || !failure->unreachable)
        m_sync.unmark(op);
    // A refused edit is settled: a mark left on disk would cost the next
    // start a full load to look for it.
    if (failure && !failure->unreachable)
        persist();
    if (failure)
        co_return co_await settleFailedEdit(op, *failure, ticket);
    co_return co_await confirmSent(op, serverID, version, ticket);
}

QCoro::Task<bool> Store::settleFailedEdit(PendingOp op, Failure failure, EditLine::Ticket ticket)
{
    const Session session(this);
    if (failure.unreachable) {
        setOffline(true);
        // A connection lost after the request went out may have left the
        // change made: it keeps its mark, and the replay looks for what it
        // did before sending it again.
        requeue(op);
        m_sync.editLine().leave(ticket);
        co_return true;
    }
    const bool limit = failure.isRefusal(402);
    if (limit)
        setLimitMessage(failure.serviceMessage());
    else
        setLastError(failure.text, failure.origin);
    m_sync.editLine().leave(ticket);
    co_await rollBack();
    // The limit reply changes what the account page shows.
    if (limit && session.current())
        co_await refreshUsage();
    co_return false;
}

QCoro::Task<bool> Store::confirmSent(PendingOp op, QString serverID, std::optional<qint64> version,
                                     EditLine::Ticket ticket)
{
    const Session session(this);
    // The service has the change: nothing is undone and nothing is queued.
    // Should the reload fail, neither the shown item nor an edit queued
    // meanwhile keeps the local id, and the version this edit left is known:
    // an edit queued later then raises no conflict with this one.
    m_sync.noteAppliedVersion(version);
    m_sync.keepApplied(op, serverID);
    if (const auto *added = std::get_if<PendingOp::Add>(&op.value))
        adoptServerID(serverID, added->localID);
    m_sync.editLine().leave(ticket);
    std::optional<Failure> failure;
    try {
        co_await reload();
        co_return true;
    } catch (const std::exception &error) {
        qCWarning(lcSync).noquote() << "sending an edit failed:" << loggedReason(error);
        failure = Failure::of(error);
    }
    if (!session.current())
        co_return true;
    // The version and the edit it left are kept for the next start. The
    // list is shown again from them: an add's item may have been hidden,
    // taken for the item another add of the same title made.
    showRebuilt();
    persist();
    if (failure->unreachable)
        setOffline(true);
    else
        setLastError(failure->text, failure->origin);
    co_return true;
}

std::optional<bool> Store::settleBeforeSending(const PendingOp &op, EditLine::Ticket ticket)
{
    std::optional<bool> settled;
    if (LocalID::isLocal(op.itemId()) && !m_sync.addOwed(op.itemId())) {
        // The add ahead was refused or taken back: the service never made
        // the item, there is nothing there to change, and the edit goes with it.
        settled = false;
        m_sync.unmark(op);
        persist();
    } else if (m_isOffline || m_awaitingToken || (!m_sync.queue().isEmpty() && !maySendPastQueue(op))) {
        // The edit ahead lost the connection or left edits queued: this one
        // follows it into the queue, unsent. So does the edit of an item whose
        // add lost its connection: the add waits in the queue ahead of it.
        settled = true;
        m_sync.unmark(op);
        m_sync.enqueue(op);
        if (!m_isOffline && !m_awaitingToken)
            spawn(this, syncAfterEdit());
    }
    if (settled) {
        m_sync.endSending(op);
        m_sync.editLine().leave(ticket);
    }
    return settled;
}

void Store::requeue(const PendingOp &op)
{
    m_sync.requeue(op);
    // A copy taken while it was out may have left it off the screen.
    showRebuilt();
}

QCoro::Task<> Store::rollBack()
{
    if (m_baseline)
        showRebuilt();
    else
        co_await refresh(false);
}

void Store::adoptServerID(const QString &serverID, const QString &localID)
{
    renameItem(localID, serverID);
    m_sync.followAddedItem(localID, serverID);
    // Edits queued meanwhile take the id too, even of an item no longer
    // shown (a queued delete), so none is sent under the local id.
    // The answer and the edits it re-keyed are written together: a kill
    // from here on finds the add made and every edit behind it owed.
    if (!m_sync.remapQueue(localID, serverID))
        persist();
}

bool Store::renameItem(const QString &localID, const QString &serverID)
{
    const auto found = std::find_if(m_document.items.cbegin(), m_document.items.cend(),
                                    [&](const Item &item) { return item.id() == localID; });
    if (found == m_document.items.cend())
        return false;
    const Item &shown = *found;
    Item renamed(serverID, shown.title, shown.priority, shown.links, shown.section, shown.channel,
                 shown.status, shown.origin, shown.createdAt());
    renamed.note = shown.note;
    renamed.source = shown.source;
    renamed.due = shown.due;
    renamed.flagged = shown.flagged;
    renamed.completedAt = shown.completedAt;
    // An item made on this device carries no shared mark.
    const qsizetype index = found - m_document.items.cbegin();
    changeDocument([&](Document &document) { document.items[index] = std::move(renamed); });
    return true;
}

} // namespace orvella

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
    const Session session(this);
    const std::optional<qsizetype> place = placeOf(op.itemId());
    Q_EMIT itemEdited(op.itemId());
    changeDocument([&](Document &document) { apply(op, document, m_clock.now(), place); });
    const SyncEngine::Handed handed = co_await m_sync.hand(std::move(op), stillWanted());
    if (!session.current())
        co_return false;
    switch (handed.outcome) {
    case SyncEngine::Handed::Outcome::Dropped:
        co_return false;
    case SyncEngine::Handed::Outcome::Queued:
        if (handed.failure) {
            setOffline(true);
            // A copy taken while it was out may have left it off the screen.
            showRebuilt();
        }
        co_return true;
    case SyncEngine::Handed::Outcome::Refused:
        co_await showRefusal(*handed.failure);
        co_return false;
    case SyncEngine::Handed::Outcome::Applied:
        co_await confirmApplied();
        co_return true;
    }
    co_return false;
}

QCoro::Task<> Store::showRefusal(Failure failure)
{
    const Session session(this);
    const bool limit = failure.isRefusal(402);
    if (limit)
        setLimitMessage(failure.serviceMessage());
    else
        setLastError(failure.text, failure.origin);
    co_await rollBack();
    // The limit reply changes what the account page shows.
    if (limit && session.current())
        co_await refreshUsage();
}

QCoro::Task<> Store::confirmApplied()
{
    const Session session(this);
    std::optional<Failure> failure;
    try {
        co_await reload();
        co_return;
    } catch (const std::exception &error) {
        qCWarning(lcSync).noquote() << "sending an edit failed:" << loggedReason(error);
        failure = Failure::of(error);
    }
    if (!session.current())
        co_return;
    // The version and the edit it left are kept for the next start. The
    // list is shown again from them: an add's item may have been hidden,
    // taken for the item another add of the same title made.
    showRebuilt();
    persist();
    if (failure->unreachable)
        setOffline(true);
    else
        setLastError(failure->text, failure->origin);
}

void Store::syncSoon()
{
    spawn(this, syncAfterEdit());
}

QCoro::Task<> Store::rollBack()
{
    if (m_baseline)
        showRebuilt();
    else
        co_await refresh(false);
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

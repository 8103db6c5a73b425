#include "store/findingactions.h"

#include "model/briefinghelp.h"
#include "model/wiredate.h"
#include "platform/clock.h"
#include "store/pendingop.h"
#include "store/store.h"
#include "store/storelog.h"
#include "store/undocenter.h"

#include <QTimeZone>

namespace orvella {

namespace Dispositions = BriefingHelp::Dispositions;
using BriefingAction::answerKey;

FindingActions::FindingActions(Store &store, UndoCenter &undo, ClientSource clients, const Clock &clock,
                               QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_undo(undo)
    , m_clients(std::move(clients))
    , m_clock(clock)
{
}

std::optional<QString> FindingActions::answer(Kind kind, const QString &target) const
{
    const auto found = m_answered.constFind(answerKey(kind, target));
    if (found == m_answered.cend())
        return std::nullopt;
    return *found;
}

bool FindingActions::isActing(Kind kind, const QString &target) const
{
    return m_acting.contains(answerKey(kind, target));
}

bool FindingActions::begin(const QString &key)
{
    // A second press while the first is carried out, or after it was
    // answered, would add a second task or send a second delete.
    if (m_acting.contains(key) || m_answered.contains(key))
        return false;
    m_acting.insert(key);
    Q_EMIT changed();
    return true;
}

void FindingActions::record(Kind kind, const QString &target, const QString &word)
{
    const QString key = answerKey(kind, target);
    m_acting.remove(key);
    m_answered.insert(key, word);
    Q_EMIT changed();
    Q_EMIT answerRecorded(kind, target, word);
}

void FindingActions::release(const QString &key)
{
    if (m_acting.remove(key))
        Q_EMIT changed();
}

void FindingActions::forget(const QString &key)
{
    if (m_answered.remove(key) > 0)
        Q_EMIT changed();
}

QCoro::Task<> FindingActions::act(Kind kind, QString itemId)
{
    const QString key = answerKey(kind, itemId);
    if (!begin(key))
        co_return;
    // Everything the press needs after a wait is copied now: the screen may
    // close while the store works, and the briefing may be replaced meanwhile.
    const QPointer self(this);
    const QPointer<Store> store(&m_store);
    const DropUndo drop {store, QPointer(&m_undo), self, m_clients, itemId, {}, m_briefingId};
    // The item as the store holds it now, not as the card was drawn.
    const std::optional<Item> item = m_store.item(itemId);

    QString word;
    bool dropped = true;
    switch (kind) {
    case Kind::Critical:
        word = Dispositions::doToday;
        if (item)
            co_await store->setFlagged(*item, BriefingAction::flagValue);
        break;
    case Kind::Chase:
        word = Dispositions::chase;
        if (item) {
            const QDate due = BriefingAction::chaseDue(m_clock.now(), QTimeZone::systemTimeZone());
            co_await store->update(*item, item->title, item->note, item->source, due, item->priority,
                                   item->links);
        }
        break;
    case Kind::Drop:
        word = Dispositions::drop;
        if (item)
            dropped = co_await store->deleteItem(*item);
        break;
    case Kind::Observation:
        word = Dispositions::gotIt;
        break;
    }
    if (!store) {
        if (self)
            self->release(key);
        co_return;
    }
    // The store puts a refused delete back and shows its own error: nothing
    // was dropped, so nothing is recorded and there is nothing to undo.
    if (kind == Kind::Drop && item && !dropped) {
        if (self)
            self->release(key);
        co_return;
    }
    if (self)
        self->record(kind, itemId, word);
    co_await report(drop.clients, itemId, kind, word, drop.briefingId);
    if (kind == Kind::Drop && item) {
        DropUndo offered = drop;
        offered.title = item->title;
        offerUndo(offered);
    }
}

QCoro::Task<> FindingActions::escalate(QString itemId)
{
    const QString key = answerKey(Kind::Chase, itemId);
    if (!begin(key))
        co_return;
    const QPointer self(this);
    const QPointer<Store> store(&m_store);
    const ClientSource clients = m_clients;
    const std::optional<QString> briefingId = m_briefingId;
    const std::optional<Item> item = m_store.item(itemId);
    if (item) {
        const QDate due = BriefingAction::chaseDue(m_clock.now(), QTimeZone::systemTimeZone());
        co_await store->add(BriefingAction::escalationTitle(*item), std::nullopt, item->source,
                            BriefingAction::escalationSection, due, item->priority, {}, LocalID::make());
    }
    if (self)
        self->record(Kind::Chase, itemId, Dispositions::escalate);
    co_await report(clients, itemId, Kind::Chase, Dispositions::escalate, briefingId);
}

QCoro::Task<> FindingActions::ignore(Kind kind, QString target)
{
    co_await finish(kind, std::move(target),
                    kind == Kind::Observation ? Dispositions::stopTelling : Dispositions::ignore);
}

QCoro::Task<> FindingActions::finish(Kind kind, QString target, QString word)
{
    const QString key = answerKey(kind, target);
    if (!begin(key))
        co_return;
    record(kind, target, word);
    co_await report(m_clients, std::move(target), kind, std::move(word), m_briefingId);
}

QCoro::Task<> FindingActions::report(ClientSource clients, QString target, Kind kind, QString word,
                                     std::optional<QString> briefingId)
{
    // The answer already stands on this screen; a report that fails is
    // dropped, and the finding comes back when the briefing is read again.
    try {
        const std::unique_ptr<APIClient> client = co_await clients();
        co_await client->dismissFinding(std::move(target), kind, std::move(word), std::move(briefingId));
    } catch (const std::exception &error) {
        qCWarning(lcStore).noquote() << "reporting a finding failed:" << loggedReason(error);
    }
}

QCoro::Task<> FindingActions::withdraw(ClientSource clients, QString target, Kind kind,
                                       std::optional<QString> briefingId)
{
    try {
        const std::unique_ptr<APIClient> client = co_await clients();
        co_await client->undismissFinding(std::move(target), rawValue(kind), std::move(briefingId));
    } catch (const std::exception &error) {
        qCWarning(lcStore).noquote() << "withdrawing a finding's report failed:" << loggedReason(error);
    }
}

void FindingActions::offerUndo(const DropUndo &drop)
{
    if (!drop.undo)
        return;
    drop.undo->propose(BriefingAction::Receipt::dropped(drop.title),
                       [drop]() -> QCoro::Task<> { return revertDrop(drop); });
}

QCoro::Task<> FindingActions::revertDrop(DropUndo drop)
{
    if (!drop.store)
        co_return;
    // Offline the service cannot bring the item back: the offer stands, and
    // the finding stays answered while its task stays deleted.
    if (!drop.store->canUndoDelete()) {
        offerUndo(drop);
        co_return;
    }
    co_await drop.store->undoDelete(drop.itemId);
    if (!drop.store)
        co_return;
    if (!drop.store->item(drop.itemId)) {
        // The restore did not happen; the connection dropped on the way.
        if (drop.store->isOffline())
            offerUndo(drop);
        co_return;
    }
    if (drop.actions)
        drop.actions->forget(answerKey(Kind::Drop, drop.itemId));
    co_await withdraw(drop.clients, drop.itemId, Kind::Drop, drop.briefingId);
}

} // namespace orvella

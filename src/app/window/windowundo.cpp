#include "app/window/windowundo.h"

#include "app/window/windowtexts.h"
#include "platform/spawn.h"
#include "store/store.h"
#include "store/undocenter.h"

#include <QAccessible>
#include <QPointer>

#include <utility>

namespace orvella {

WindowUndo::WindowUndo(Store &store, ListViewState &listView, UndoCenter &undo, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_listView(listView)
    , m_undo(undo)
{
    connect(&m_store, &Store::isOfflineChanged, this, &WindowUndo::followConnection);
    // An Undo kept for the connection takes back the delete it was pressed
    // for: after a later edit of the item it would take back that edit instead
    // (a later delete withdrawn from the queue), or bring back what the user
    // has since dealt with.
    connect(&m_store, &Store::itemEdited, this, [this](const QString &id) { m_restoreWhenOnline.removeAll(id); });
    connect(&m_undo, &UndoCenter::offerChanged, this, &WindowUndo::followOffer);
    connect(&m_listView, &ListViewState::selectionChanged, this, &WindowUndo::followSelection);
}

void WindowUndo::followOffer()
{
    m_heldAt.reset();
    // Heard, the offer is still to be reached by Tab: a few seconds are not
    // enough for that.
    if (!m_undo.offer() || !QAccessible::isActive())
        return;
    m_undo.hold();
    m_heldAt = m_listView.selection();
}

void WindowUndo::followSelection()
{
    if (m_heldAt && m_listView.selection() && m_listView.selection() != *m_heldAt)
        m_undo.clear();
}

void WindowUndo::deleteWithUndo(const Item &item)
{
    spawn(this, deleteThenOffer(item, WindowTexts::undoLabel(item.title)));
}

QCoro::Task<> WindowUndo::deleteThenOffer(Item item, QString label)
{
    const QPointer self(this);
    const QString id = item.id();
    Store &store = m_store;
    const bool stands = co_await store.deleteItem(std::move(item));
    // The window may have closed meanwhile; the delete itself has run to its end.
    if (!self || !stands || !m_store.canUndoDelete())
        co_return;
    m_undo.show(id, label);
}

void WindowUndo::undoPressed()
{
    const std::optional<UndoCenter::Offer> &offer = m_undo.offer();
    if (!offer)
        return;
    if (const auto *deleted = std::get_if<UndoCenter::Deleted>(&*offer)) {
        const QString id = deleted->id;
        m_undo.clear();
        // Offline the service cannot bring it back yet. A delete still in
        // the queue is taken back at once, and the saved queue says so;
        // otherwise the press is kept rather than dropped: the item returns
        // once the store is online.
        if (!m_store.canUndoDelete()) {
            if (m_store.withdrawQueuedDelete(id))
                return;
            if (!m_restoreWhenOnline.contains(id))
                m_restoreWhenOnline.append(id);
            return;
        }
        spawn(this, restore(id));
        return;
    }
    spawn(this, m_undo.take());
}

void WindowUndo::followConnection()
{
    if (!m_store.canUndoDelete())
        return;
    for (const QString &id : std::exchange(m_restoreWhenOnline, {}))
        spawn(this, restore(id));
}

QCoro::Task<> WindowUndo::restore(QString id)
{
    const QPointer self(this);
    Store &store = m_store;
    co_await store.undoDelete(id);
    // What comes back is what the user asked for: it is the item shown, and
    // the list brings its row into view wherever it was scrolled.
    if (!self || !store.item(id))
        co_return;
    m_listView.setSelection(id);
}

} // namespace orvella

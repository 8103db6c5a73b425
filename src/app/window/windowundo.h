#pragma once

#include "model/item.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <optional>

namespace orvella {

class ListViewState;
class Store;
class UndoCenter;

// Deleting from the main window with a short chance to take it back, and
// what the toast's Undo button does with the window's current offer.
class WindowUndo : public QObject
{
    Q_OBJECT

public:
    WindowUndo(Store &store, ListViewState &listView, UndoCenter &undo, QObject *parent = nullptr);

    // Returns at once. The offer follows only once the delete stands and
    // the service can still bring the item back: never for a refused delete,
    // never for one queued while offline.
    void deleteWithUndo(const Item &item);

    // Takes the current offer: the toast goes at once. A deleted item
    // pressed back while offline is restored when the store is next online.
    void undoPressed();

private:
    QCoro::Task<> deleteThenOffer(Item item, QString label);
    void followConnection();
    void followOffer();
    void followSelection();
    QCoro::Task<> restore(QString id);

    Store &m_store;
    ListViewState &m_listView;
    UndoCenter &m_undo;
    QStringList m_restoreWhenOnline;
    // While a screen reader runs an offer stays until the user moves on to
    // another item: what was selected as it came.
    std::optional<std::optional<QString>> m_heldAt;
};

} // namespace orvella

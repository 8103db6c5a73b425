#pragma once

#include "model/item.h"

#include <QCoroTask>
#include <QObject>

namespace orvella {

class Store;
class UndoCenter;

// Deleting from the main window with a short chance to take it back, and
// what the toast's Undo button does with the window's current offer.
class WindowUndo : public QObject
{
    Q_OBJECT

public:
    WindowUndo(Store &store, UndoCenter &undo, QObject *parent = nullptr);

    // Returns at once. The offer follows only once the delete stands and
    // the service can still bring the item back: never for a refused delete,
    // never for one queued while offline.
    void deleteWithUndo(const Item &item);

    // Takes the current offer. Offline nothing can be restored, so the offer
    // stays and the store says why.
    void undoPressed();

private:
    QCoro::Task<> deleteThenOffer(Item item, QString label);
    QCoro::Task<> restore(QString id);

    Store &m_store;
    UndoCenter &m_undo;
};

} // namespace orvella

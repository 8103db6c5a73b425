#pragma once

#include "model/itemlist.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

#include <optional>

namespace orvella {

class ListSnapshot;
class MainWindowState;
class ListViewState;
class PaneRouter;
class Store;

// What keeps the signed-in window in step with the store. It lives exactly
// as long as the signed-in content is shown, and each rule runs once when it
// starts (the limit message excepted) and then on every change:
// - the selection stays while its item is visible, or while the editor holds
//   an unsaved edit of it; a tick that hides it moves it to the row that took
//   its place, so the user keeps their place in the list; anything else
//   moves it to the first visible item, or to none;
// - choosing a side pane opens the detail column;
// - a newly arrived agent update opens the AI pane on its updates tab, once
//   per creation time and never for the update the user put off;
// - the service's limit message moves into the window's limit alert and is
//   emptied in the store, so the same text arriving again alerts again.
class WindowReactions : public QObject
{
    Q_OBJECT

public:
    WindowReactions(Store &store, ListViewState &listView, PaneRouter &router, MainWindowState &state,
                    QObject *parent = nullptr);

    // Reads the visible list from the list's own run of the queries rather
    // than running them again: at ten thousand items a second run, its sort
    // and its copy of every id, was a large share of each keystroke.
    void readFrom(ListSnapshot &snapshot);

    // Where the list says the row that took a ticked row's place is.
    using RowAfterTick = std::function<std::optional<QString>(const QString &)>;
    void setRowAfterTick(RowAfterTick rowAfterTick) { m_rowAfterTick = std::move(rowAfterTick); }

    // Items whose id was read one by one to find the selection among the
    // visible ones: a tick at ten thousand items should read none.
    qsizetype itemsSearched() const { return m_itemsSearched; }
    // The visible list last looked at: the items and places of the list's
    // own figures or the store's answer, shared with them, never a copy.
    const ItemList &seenItems() const { return m_seenItems; }
    QList<qsizetype> seenPlaces() const { return m_seenPlaces.value_or(QList<qsizetype> {}); }

private:
    // Several view choices may change in one go: the visible list is looked
    // at once they have all been made.
    void scheduleSelectionCheck();
    void checkSelection();
    // Whether `visible`, places in `items`, holds the ids last looked at, in order.
    bool sameIds(const ItemList &items, const QList<qsizetype> &visible) const;
    bool isVisible(const ItemList &items, const QList<qsizetype> &visible, const QString &id);
    bool keepsHiddenEdit() const;
    // The item to select in place of `selected`, which a tick took off the list.
    std::optional<QString> rowAfterTick(const QString &selected) const;
    void followScreen();
    void followProposal();
    void followLimitMessage();

    Store &m_store;
    ListViewState &m_listView;
    PaneRouter &m_router;
    MainWindowState &m_state;
    QTimer m_selectionCheck;
    QPointer<ListSnapshot> m_snapshot;
    // The visible list last looked at, as places in the shared items of the
    // snapshot or the store, compared without copying an id.
    ItemList m_seenItems;
    std::optional<QList<qsizetype>> m_seenPlaces;
    std::optional<std::optional<QDateTime>> m_proposalStamp;
    qsizetype m_itemsSearched = 0;
    RowAfterTick m_rowAfterTick;
};

} // namespace orvella

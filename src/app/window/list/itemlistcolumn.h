#pragma once

#include "app/window/list/quickaddrow.h"
#include "app/window/listsnapshot.h"
#include "model/item.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

#include <optional>

class QMenu;

namespace orvella {

class FilterBar;
class ItemListModel;
class ItemListView;
class ItemRowDelegate;
struct ListRow;
class SearchRow;
class ListViewState;
class Store;
struct WindowContext;

// The main window's list column: the filter bar, the search row, the
// quick-add row and the grouped item list, all over the window's store. The
// list follows the shared snapshot of the list queries and binds its one
// selection to the list's choices. The host connects the two requests that reach
// beyond the column: the full new-task form and deleting with undo.
class ItemListColumn : public QWidget
{
    Q_OBJECT

public:
    ItemListColumn(const WindowContext &ctx, ListSnapshot &snapshot, QWidget *parent = nullptr);

    FilterBar *filterBar() const { return m_filterBar; }
    SearchRow *searchRow() const { return m_searchRow; }
    QuickAddRow *quickAddRow() const { return m_quickAdd; }
    ItemListView *listView() const { return m_list; }
    ItemListModel *model() const { return m_model; }
    ItemRowDelegate *delegate() const { return m_delegate; }

    // The item that takes the place of `key`'s row once that row goes: the
    // next item below it, else the nearest above; none when it is alone.
    std::optional<QString> itemBeside(const QString &key) const;
    // The item whose row took the place of `key`'s row when a tick took that
    // row off the list (done items hidden); none for any other change.
    std::optional<QString> rowAfterTick(const QString &key) const;

    // The context menu of a row, for the row's copy of its item; the caller shows it.
    QMenu *rowMenu(const Item &item);
    // The question "Delete this task?" its Delete and the Delete key open, while it is up.
    QWidget *deleteConfirmation() const { return m_confirmation; }

    // A row ticked or flagged by a click stays where it was while the
    // pointer is over the list, and at least this long after the click,
    // so that a second click there finds the same row; then it moves to
    // where its new state puts it.
    static constexpr std::chrono::milliseconds rowHoldAfterClick {2000};
    void setRowHoldAfterClick(std::chrono::milliseconds hold) { m_holdTimer.setInterval(hold); }
    // Whether a clicked row is held where it was now.
    bool holdsRows() const { return !m_holds.isEmpty(); }

Q_SIGNALS:
    void fullFormRequested(const orvella::QuickAddSeed &seed);
    void deleteRequested(const orvella::Item &item);
    // Return on a row: the user wants to edit the selected item.
    void editRequested();

protected:
    // Shift+F10 on the list opens the current row's menu, as the Menu key
    // does; Return asks to edit the row, Delete asks whether to delete it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void rememberSelectedRow();
    // A row the pointer ticked or flagged stays put for a while.
    void holdRow(const QString &key);
    void holdRowsInPlace(QList<ListRow> &rows);
    // The places the held rows were last shown at.
    QList<int> heldRows() const;
    void releaseRowsWhenFree();
    void showSelection();
    void takeSelection();
    void showRowMenu(const QPoint &position, bool byKeyboard);
    void confirmDelete(const Item &item);
    // Ticks or flags the item, then has a screen reader say the row's new
    // state: the row's own change reaches a reader only while it is on it.
    QCoro::Task<> flagAndSay(Item item, bool flagged);

    Store &m_store;
    ListViewState &m_listView;
    ListSnapshot &m_snapshot;
    FilterBar *m_filterBar;
    SearchRow *m_searchRow;
    QuickAddRow *m_quickAdd;
    ItemListView *m_list;
    ItemListModel *m_model;
    ItemRowDelegate *m_delegate;
    // Set while the view is being made to show the chosen item.
    bool m_showingSelection = false;
    // What the rows shown were built from.
    quint64 m_shownDocument = 0;
    QDate m_shownToday;
    std::optional<ListFigures> m_shownFigures;
    QPointer<QWidget> m_confirmation;
    // When a letter last went to the list's type-ahead.
    QElapsedTimer m_typingAhead;
    // Rows held where they were clicked: the row's key and the place it
    // was last shown at.
    struct RowHold
    {
        QString key;
        qsizetype place = 0;
    };
    QList<RowHold> m_holds;
    // The selected row as the rows were before the last change: its key, the
    // item beside it and whether it was done, so that the row which took its
    // place is still known once it has gone.
    struct LeftRow
    {
        QString key;
        std::optional<QString> beside;
        bool wasDone = false;
    };
    std::optional<LeftRow> m_selectedBefore;
    // A task just added from the quick-add row, to bring into view once the
    // list shows it; and one the view turned out not to show.
    std::optional<QString> m_reveal;
    std::optional<QString> m_addedOutOfView;
    QTimer m_holdTimer;
    bool m_holdTimeUp = true;
    bool m_pointerOverList = false;
};

} // namespace orvella

#pragma once

#include "app/window/list/itemrowchange.h"
#include "app/window/list/listrows.h"
#include "app/window/list/rowplan.h"

#include <QAbstractListModel>
#include <QList>

namespace orvella {

// The rows of the item list. A new set of rows is merged into the ones shown
// by their keys: rows that went are removed, new ones inserted, changed ones
// repainted, so the view keeps its selection, hover and scroll position. A
// change that moves rows everywhere (a new sort, a search that keeps a few
// scattered rows) is told as one change of layout, with every row the view
// holds on to carried over by its key.
class ItemListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { KeyRole = Qt::UserRole + 1, HeaderRole };

    // Whether the items of rows that keep their key may differ from the ones
    // shown: they cannot when the list was worked out again from the same
    // state of the store (a new search, filter or sort), and then they need
    // not be compared.
    enum class Items { MayHaveChanged, Unchanged };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const ListRow &row(int position) const { return m_rows.at(position); }
    const QList<ListRow> &rows() const { return m_rows; }
    // The row of an item or header; -1 when it is not shown.
    int rowOf(const QString &key) const;
    // The header of the group `position` is in; -1 in a list without headers.
    int headerAbove(int position) const;
    // The row whose reading starts with its group's name, as the first row
    // the keyboard comes to in a group; none when empty.
    void setReadWithGroup(const QString &key) { m_readWithGroup = key; }

    void setRows(QList<ListRow> rows, Items items = Items::MayHaveChanged);
    // Follows one item's change in its place, as `change` plans it: its row
    // goes, comes, moves or is repainted, with a header that goes or comes;
    // every row then takes its item from `items`.
    void changeItemRow(const ItemRowChange &change, const ItemList &items);
    // Follows a change of a held row's item, as `change` plans it, where the
    // row stands; every row that took its item from `before` takes it from `after`.
    void changeHeldRow(const HeldRowChange &change, const ItemList &before, const ItemList &after);
    // Rows taken from a new list of rows or made for a change, to hold a
    // change of one item to the rows it touches.
    qsizetype rowsTaken() const { return m_rowsTaken; }
    // Row keys hashed so far to find where rows went, to hold that work to
    // the rows a change moves.
    int keysHashed() const { return m_keysHashed; }

Q_SIGNALS:
    // Rows kept their heights but changed places, told to the view as
    // changed data only (a tick moving a row among the done ones), so the
    // view lays nothing out again. A screen reader's cells, which hold their
    // row numbers, must hear of the move.
    void rowsReordered();

private:
    // Every row shown goes and every row given comes: one of the two is empty.
    void replaceAll(QList<ListRow> rows);
    // Tells the view the plan's removals, moves and insertions, then the rows that changed.
    void applySteps(QList<ListRow> rows, const RowPlan &plan, Items items);
    void replaceLayout(QList<ListRow> rows, const RowPositions &positions);
    void reorder(QList<ListRow> rows, const RowPositions &positions, int first, int end, Items items);
    // Tells the view of the runs of rows whose content differs from `rows`, then takes them.
    void takeChangedRows(QList<ListRow> rows, const std::vector<bool> &changed);
    // Shades the entries from `first` on in turn within each group, until
    // past `last` a row already is; adds the rows it changed to `changed`.
    void shadeFrom(int first, int last, std::vector<int> &changed);
    // Tells the view of the rows in `changed`, ascending, as runs.
    void tellChanged(const std::vector<int> &changed);

    QList<ListRow> m_rows;
    QString m_readWithGroup;
    int m_keysHashed = 0;
    qsizetype m_rowsTaken = 0;
};

} // namespace orvella

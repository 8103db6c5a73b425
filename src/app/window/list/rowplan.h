#pragma once

#include "app/window/list/listrows.h"

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

namespace orvella {

// Where rows go among the wanted rows, found by key. Rows whose items come
// from one shared list (the rows of a search or filter over the same list)
// are found by their item's place in it instead: hashing ten thousand keys,
// scattered over the heap, took more of a keystroke than the rest of the plan.
class RowPositions
{
public:
    // Rows with items from `items` are placed by their item's place in it;
    // so are rows with items from `alike`, a list whose every place holds an
    // item of the same id as `items` does (the list before a tick).
    void placeBy(const ItemList &items, const ItemList &alike = {});
    void insert(const ListRow &row, int position);
    // The position given for a row with the row's key; `fallback` when none was.
    int value(const ListRow &row, int fallback = -1) const;
    qsizetype size() const { return m_size; }
    void clear();
    // Keys looked up in or added to the hash: none when every entry row shares the list.
    int keysHashed() const { return m_keysHashed; }

private:
    bool byPlace(const ListRow &row) const
    {
        return m_byPlace.size() > 0 && (row.item.isFrom(m_items) || row.item.isFrom(m_alike));
    }

    ItemList m_items;
    ItemList m_alike;
    std::vector<int> m_byPlace;
    QHash<QString, int> m_byKey;
    qsizetype m_size = 0;
    mutable int m_keysHashed = 0;
};

// How the rows shown become the rows wanted, worked out without a view: the
// model then tells its view each step in order, so the view keeps its
// selection, hover and scroll position.
struct RowPlan
{
    enum class Kind {
        // Neither list has a row.
        Nothing,
        // One of the lists is empty: every row shown goes, every row wanted comes.
        Replace,
        // The same rows in another order, each place keeping its kind of row:
        // the rows in [first, end) are told as changed, and the rows the view
        // holds on to follow their keys by `positions`.
        Reorder,
        // Too many scattered steps: one change of layout, the rows the view
        // holds on to carried over by `positions`.
        Relayout,
        // Removals, then moves, then insertions.
        Steps,
    };

    // A run of rows, both ends included.
    struct Run
    {
        int first = 0;
        int last = 0;
        friend bool operator==(const Run &, const Run &) = default;
    };
    // One row taken from `from` to `to`, its place once it has moved.
    struct Move
    {
        int from = 0;
        int to = 0;
        friend bool operator==(const Move &, const Move &) = default;
    };

    Kind kind = Kind::Nothing;
    // Runs of rows that went, in the shown list's places, bottom up, so the
    // places above each stay true.
    std::vector<Run> removals;
    // After the removals: the rows that moved, each in turn.
    std::vector<Move> moves;
    // After the moves: runs of new rows, in the wanted list's places, top down.
    std::vector<Run> insertions;
    // Reorder: the stretch that moved.
    int first = 0;
    int end = 0;
    // Reorder and Relayout: where each row's key goes among the wanted rows.
    RowPositions positions;
    // Steps: the wanted rows that were not shown before.
    std::vector<bool> arriving;
};

// Beyond this many separate runs of removed or inserted rows, one change of layout is cheaper.
inline constexpr int maxRowRuns = 64;

RowPlan planRows(const QList<ListRow> &shown, const QList<ListRow> &wanted);
// The runs of rows, both ends included, where `marked` is true, top down.
std::vector<RowPlan::Run> markedRuns(const std::vector<bool> &marked);

} // namespace orvella

#include "app/window/list/rowplan.h"

#include <algorithm>
#include <optional>

namespace orvella {

namespace {

// Marks the longest run of old rows whose new positions rise: those rows can
// stay where they are while everything else is removed or inserted around them.
std::vector<bool> stayingRows(const std::vector<int> &newPositions)
{
    std::vector<int> tails; // index into newPositions of the smallest tail of each length
    std::vector<int> previous(newPositions.size(), -1);
    for (int i = 0; i < int(newPositions.size()); ++i) {
        const int value = newPositions[std::size_t(i)];
        if (value < 0)
            continue;
        const auto at = std::lower_bound(tails.begin(), tails.end(), value, [&](int tail, int v) {
            return newPositions[std::size_t(tail)] < v;
        });
        if (at != tails.begin())
            previous[std::size_t(i)] = *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<bool> staying(newPositions.size(), false);
    for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[std::size_t(i)])
        staying[std::size_t(i)] = true;
    return staying;
}

int countRuns(const std::vector<bool> &kept)
{
    int runs = 0;
    bool inRun = false;
    for (const bool k : kept) {
        if (!k && !inRun)
            ++runs;
        inRun = !k;
    }
    return runs;
}

// The list every entry row of `rows` takes its item from, when there is one.
std::optional<ItemList> itemsOf(const QList<ListRow> &rows)
{
    const auto firstEntry =
        std::find_if(rows.cbegin(), rows.cend(), [](const ListRow &row) { return row.item.has_value(); });
    if (firstEntry == rows.cend())
        return std::nullopt;
    const ItemList &items = firstEntry->item.list();
    if (!std::all_of(rows.cbegin(), rows.cend(),
                     [&items](const ListRow &row) { return row.isHeader() || row.item.isFrom(items); }))
        return std::nullopt;
    return items;
}

// Whether every place of `a` holds an item with the id `b` holds there:
// only the items one of them changed are read.
bool samePlaces(const ItemList &a, const ItemList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!a.sharesItem(i, b, i) && a.at(i).id() != b.at(i).id())
            return false;
    }
    return true;
}

// Places the rows by their items' places when both lists' rows take their
// items from one list, or from two lists whose places hold the same items.
void placeByItems(RowPositions &positions, const QList<ListRow> &shown, const QList<ListRow> &wanted)
{
    const std::optional<ItemList> wantedItems = itemsOf(wanted);
    if (!wantedItems)
        return;
    const bool noEntriesShown = std::all_of(shown.cbegin(), shown.cend(), [](const ListRow &row) { return row.isHeader(); });
    const std::optional<ItemList> shownItems = noEntriesShown ? wantedItems : itemsOf(shown);
    if (!shownItems)
        return;
    if (shownItems->isSharedWith(*wantedItems))
        positions.placeBy(*wantedItems);
    else if (samePlaces(*shownItems, *wantedItems))
        positions.placeBy(*wantedItems, *shownItems);
}

// Every place keeps its kind of row, header or entry, and so its height.
bool sameShape(const QList<ListRow> &a, const QList<ListRow> &b, int first, int end)
{
    for (int i = first; i < end; ++i) {
        if (a.at(i).isHeader() != b.at(i).isHeader())
            return false;
    }
    return true;
}

} // namespace

void RowPositions::placeBy(const ItemList &items, const ItemList &alike)
{
    m_items = items;
    m_alike = alike;
    m_byPlace.assign(std::size_t(items.size()), -1);
}

void RowPositions::insert(const ListRow &row, int position)
{
    if (byPlace(row)) {
        int &at = m_byPlace[std::size_t(row.item.place())];
        m_size += at < 0 ? 1 : 0;
        at = position;
        return;
    }
    ++m_keysHashed;
    const qsizetype before = m_byKey.size();
    m_byKey.insert(row.key(), position);
    m_size += m_byKey.size() - before;
}

int RowPositions::value(const ListRow &row, int fallback) const
{
    if (byPlace(row)) {
        const int at = m_byPlace[std::size_t(row.item.place())];
        return at < 0 ? fallback : at;
    }
    ++m_keysHashed;
    return m_byKey.value(row.key(), fallback);
}

void RowPositions::clear()
{
    m_items = {};
    m_alike = {};
    m_byPlace.clear();
    m_byKey.clear();
    m_size = 0;
}

std::vector<RowPlan::Run> markedRuns(const std::vector<bool> &marked)
{
    std::vector<RowPlan::Run> runs;
    for (int first = 0; first < int(marked.size());) {
        if (!marked[std::size_t(first)]) {
            ++first;
            continue;
        }
        int last = first;
        while (last + 1 < int(marked.size()) && marked[std::size_t(last + 1)])
            ++last;
        runs.push_back({first, last});
        first = last + 1;
    }
    return runs;
}

RowPlan planRows(const QList<ListRow> &shown, const QList<ListRow> &wanted)
{
    RowPlan plan;
    if (shown.isEmpty() && wanted.isEmpty())
        return plan;
    if (shown.isEmpty() || wanted.isEmpty()) {
        plan.kind = RowPlan::Kind::Replace;
        return plan;
    }

    // Most changes touch a stretch of the list: the rows before and after it
    // keep their keys and places and need no lookup.
    const int oldSize = int(shown.size());
    const int newSize = int(wanted.size());
    RowPositions &positions = plan.positions;
    placeByItems(positions, shown, wanted);
    int head = 0;
    while (head < oldSize && head < newSize && shown.at(head).hasKeyOf(wanted.at(head)))
        ++head;
    int tail = 0;
    while (tail < oldSize - head && tail < newSize - head &&
           shown.at(oldSize - 1 - tail).hasKeyOf(wanted.at(newSize - 1 - tail)))
        ++tail;
    for (int i = head; i < newSize - tail; ++i)
        positions.insert(wanted.at(i), i);
    std::vector<int> newPositions(std::size_t(oldSize), -1);
    for (int i = 0; i < oldSize; ++i) {
        if (i < head)
            newPositions[std::size_t(i)] = i;
        else if (i >= oldSize - tail)
            newPositions[std::size_t(i)] = i - oldSize + newSize;
        else
            newPositions[std::size_t(i)] = positions.value(shown.at(i), -1);
    }
    const std::vector<bool> staying = stayingRows(newPositions);
    std::vector<bool> present(newPositions.size());
    int movers = 0;
    for (std::size_t i = 0; i < newPositions.size(); ++i) {
        present[i] = newPositions[i] >= 0;
        movers += present[i] && !staying[i] ? 1 : 0;
    }
    std::vector<bool> arriving(std::size_t(newSize), true);
    for (std::size_t i = 0; i < newPositions.size(); ++i) {
        if (present[i])
            arriving[std::size_t(newPositions[i])] = false;
    }
    // The same rows in another order, each place keeping its height (a row
    // ticked off moves among the done items of its group): the rows between
    // the first and the last that moved are told as changed, so the view
    // repaints them without laying out every row again.
    if (movers > 0 && oldSize == newSize &&
        std::all_of(present.begin(), present.end(), [](bool p) { return p; }) &&
        sameShape(shown, wanted, head, newSize - tail)) {
        plan.kind = RowPlan::Kind::Reorder;
        plan.first = head;
        plan.end = newSize - tail;
        return plan;
    }
    std::vector<bool> settled(arriving.size());
    std::transform(arriving.begin(), arriving.end(), settled.begin(), [](bool a) { return !a; });
    if (countRuns(present) + countRuns(settled) + movers > maxRowRuns) {
        for (int i = 0; i < head; ++i)
            positions.insert(wanted.at(i), i);
        for (int i = newSize - tail; i < newSize; ++i)
            positions.insert(wanted.at(i), i);
        plan.kind = RowPlan::Kind::Relayout;
        return plan;
    }

    plan.kind = RowPlan::Kind::Steps;
    plan.positions.clear();
    // Bottom up, so the places above each removal stay true.
    std::vector<bool> gone(present.size());
    std::transform(present.begin(), present.end(), gone.begin(), [](bool p) { return !p; });
    plan.removals = markedRuns(gone);
    std::reverse(plan.removals.begin(), plan.removals.end());
    // The rows left after the removals, as places in `shown`, to follow the moves.
    std::vector<int> left;
    std::vector<bool> moving;
    left.reserve(newPositions.size());
    moving.reserve(newPositions.size());
    for (std::size_t i = 0; i < newPositions.size(); ++i) {
        if (present[i]) {
            left.push_back(int(i));
            moving.push_back(!staying[i]);
        }
    }
    const auto moveRow = [&](int from, int to) {
        plan.moves.push_back({from, to});
        const int row = left[std::size_t(from)];
        left.erase(left.begin() + from);
        left.insert(left.begin() + to, row);
    };
    // Rows that moved: first all to the end, then each into its place, so the
    // rows that keep their order never move.
    const int leftSize = int(left.size());
    for (int i = leftSize - 1; i >= 0; --i) {
        if (moving[std::size_t(i)] && i != leftSize - 1)
            moveRow(i, leftSize - 1);
    }
    int place = 0;
    for (int i = 0; i < newSize; ++i) {
        if (arriving[std::size_t(i)])
            continue;
        const ListRow &row = wanted.at(i);
        if (!shown.at(left[std::size_t(place)]).hasKeyOf(row)) {
            int from = leftSize - 1;
            while (from > place && !shown.at(left[std::size_t(from)]).hasKeyOf(row))
                --from;
            moveRow(from, place);
        }
        ++place;
    }
    // The rows left are in the new order: the new ones go around them.
    plan.insertions = markedRuns(arriving);
    plan.arriving = std::move(arriving);
    return plan;
}

} // namespace orvella

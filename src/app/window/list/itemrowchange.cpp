/*
 * Works out, from the rows on show and two snapshots of the list, the smallest edit that brings
 * the rows up to date after one item changed. Both planners first check that the view is the same
 * and look for the single changed place; a mismatch ends in no plan. planItemRowChange then lines
 * the two visible orders up and finds the old row and the new gap by binary search inside a group.
 * planHeldRowChange leaves the row where it stands and swaps its item and late state. Neither
 * alters the rows: the plan is only returned.
 */
#include "app/window/list/itemrowchange.h"

#include "app/window/listsnapshot.h"

#include <algorithm>
#include <vector>

namespace orvella {

namespace {

// Everything but the items and what follows from them: the rows stand for one view on one day.
bool sameView(const ListFigures &a, const ListFigures &b)
{
    return a.today == b.today && a.filtered == b.filtered && a.customised == b.customised &&
        a.showAll == b.showAll && a.sectionFilter == b.sectionFilter && a.flaggedFilter == b.flaggedFilter &&
        a.priorityFilter == b.priorityFilter && a.channelFilter == b.channelFilter && a.search == b.search &&
        a.sortField == b.sortField && a.sortAscending == b.sortAscending && a.hideDone == b.hideDone;
}

// The one place where `after` holds another item than `before`: -1 when
// none does, nothing when more do or the lists differ in length. Only the
// lists' references are compared.
std::optional<qsizetype> onlyChangedPlace(const ItemList &before, const ItemList &after)
{
    if (before.size() != after.size())
        return std::nullopt;
    if (after.isSharedWith(before))
        return -1;
    qsizetype changed = -1;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after.sharesItem(i, before, i))
            continue;
        if (changed >= 0)
            return std::nullopt;
        changed = i;
    }
    // Another id at the same place means one item replaced another, which is no edit of a row.
    if (changed >= 0 && after.at(changed).id() != before.at(changed).id())
        return std::nullopt;
    return changed;
}

// Where `place` stands in both orders, when every other item stands in the
// same order in both, as a change of one item leaves them; nothing else.
struct Standing
{
    qsizetype before = -1;
    qsizetype after = -1;
    // Each place's position in the order before, for the places shown.
    std::vector<qsizetype> rankBefore;
};

// Walks both orders side by side and steps over `place` in each; the other places must match one
// by one. With place 2, before 2, 0, 1 and after 0, 1, 2, it stands at 0 before and 2 after, and
// places 0, 1 and 2 get the ranks 1, 2 and 0.
std::optional<Standing> standingOf(qsizetype place, const QList<qsizetype> &before, const QList<qsizetype> &after,
                                   qsizetype itemCount)
{
    Standing standing;
    standing.rankBefore.assign(std::size_t(itemCount), -1);
    qsizetype i = 0;
    qsizetype j = 0;
    for (;;) {
        // Both steps come ahead of the test for the end: `place` may be last in either order and
        // would otherwise be left over as a difference in length.
        if (i < before.size() && before.at(i) == place) {
            standing.rankBefore[std::size_t(place)] = i;
            standing.before = i++;
        }
        if (j < after.size() && after.at(j) == place)
            standing.after = j++;
        if (i == before.size() || j == after.size())
            break;
        if (before.at(i) != after.at(j))
            return std::nullopt;
        standing.rankBefore[std::size_t(before.at(i))] = i;
        ++i;
        ++j;
    }
    if (i != before.size() || j != after.size())
        return std::nullopt;
    return standing;
}

// The rows of one group among `rows`, header first; all of them in a flat view.
struct GroupRows
{
    int first = 0;
    int entries = 0;
    int end = 0;
};

// The rows must be sorted by group, the header ahead of its entries, for the two binary searches
// to hold. A group without rows gives first, entries and end all at the spot where its header
// would go.
GroupRows groupRows(const QList<ListRow> &rows, int group, bool grouped, QDate today)
{
    if (!grouped)
        return {0, 0, int(rows.size())};
    const auto firstOf = [&](int wanted) {
        return int(std::partition_point(rows.cbegin(), rows.cend(),
                                        [&](const ListRow &row) { return listGroupOf(row, today) < wanted; }) -
                   rows.cbegin());
    };
    const int first = firstOf(group);
    const int end = firstOf(group + 1);
    return {first, first < end ? first + 1 : first, end};
}

} // namespace

std::optional<ItemRowChange> planItemRowChange(const QList<ListRow> &rows, const ListFigures &before,
                                               const ListFigures &after)
{
    if (!sameView(before, after))
        return std::nullopt;
    const auto firstEntry =
        std::find_if(rows.cbegin(), rows.cend(), [](const ListRow &row) { return row.item.has_value(); });
    // The rows carry places in the list they were built from, so the ranks looked up by those
    // places mean nothing if that is not the list of `before`.
    if (firstEntry != rows.cend() && !firstEntry->item.isFrom(before.items))
        return std::nullopt;
    const std::optional<qsizetype> place = onlyChangedPlace(before.items, after.items);
    if (!place)
        return std::nullopt;
    ItemRowChange change;
    change.lateCount = !rows.isEmpty() && rows.constFirst().kind == ListRow::Kind::DueHeader
        ? rows.constFirst().lateCount
        : 0;
    if (*place < 0) {
        if (before.visible != after.visible)
            return std::nullopt;
        return change;
    }
    change.place = *place;
    const std::optional<Standing> standing =
        standingOf(*place, before.visible, after.visible, after.items.size());
    if (!standing)
        return std::nullopt;
    const bool grouped = !after.customised;
    const QDate today = after.today;
    const auto rankOf = [&](const ListRow &row) { return standing->rankBefore[std::size_t(row.item.place())]; };

    int groupBefore = 0;
    if (standing->before >= 0) {
        const Item &was = before.items.at(*place);
        groupBefore = grouped ? listGroupOf(was, today) : 0;
        const GroupRows group = groupRows(rows, groupBefore, grouped, today);
        const auto at = std::partition_point(rows.cbegin() + group.entries, rows.cbegin() + group.end,
                                             [&](const ListRow &row) { return rankOf(row) < standing->before; });
        // The search relies on the rows following the old order. Where they do not, it may land on
        // another row, so the row found must be the item's own.
        if (at == rows.cbegin() + group.end || !at->item || at->item.place() != *place)
            return std::nullopt;
        change.from = int(at - rows.cbegin());
        // Taken off here and added again below if the item is still late in group 0: a count of 3
        // goes to 2 and back to 3.
        if (groupBefore == 0 && grouped)
            change.lateCount -= at->late ? 1 : 0;
        if (grouped && group.end - group.entries == 1)
            change.headerGone = group.first;
    }
    if (standing->after >= 0) {
        const Item &now = after.items.at(*place);
        const int groupAfter = grouped ? listGroupOf(now, today) : 0;
        const GroupRows group = groupRows(rows, groupAfter, grouped, today);
        // After the item shown before it in the new order, among the rows of its group.
        const qsizetype previous =
            standing->after > 0 ? standing->rankBefore[std::size_t(after.visible.at(standing->after - 1))] : -1;
        // The gap is counted with the item's old row still there. In a flat list of places 0, 1, 2
        // where 0 moves last, the item before it has rank 2, so the gap is 3 while from is 0. An
        // item that does not move gets a gap equal to from.
        change.gap = int(std::partition_point(rows.cbegin() + group.entries, rows.cbegin() + group.end,
                                              [&](const ListRow &row) { return rankOf(row) <= previous; }) -
                         rows.cbegin());
        change.sameGroup = change.from >= 0 && groupAfter == groupBefore;
        if (change.sameGroup)
            change.headerGone = -1;
        else if (grouped && group.first == group.end)
            change.headerComes = listGroupHeader(groupAfter, 0);
        change.row.item = SharedItem(after.items, *place);
        change.row.late = now.isOverdue(today);
        change.row.sectionRedundant = grouped ? groupAfter != 0 : after.sectionFilter.has_value();
        if (groupAfter == 0 && grouped)
            change.lateCount += change.row.late ? 1 : 0;
    }
    // Filled in last, as the count is complete only once both the old and the new row are reckoned
    // in.
    if (change.headerComes && change.headerComes->kind == ListRow::Kind::DueHeader)
        change.headerComes->lateCount = change.lateCount;
    return change;
}

std::optional<HeldRowChange> planHeldRowChange(const QList<ListRow> &rows, const QList<int> &heldRows,
                                               const ListFigures &before, const ListFigures &after)
{
    if (!sameView(before, after))
        return std::nullopt;
    const std::optional<qsizetype> place = onlyChangedPlace(before.items, after.items);
    if (!place)
        return std::nullopt;
    HeldRowChange change;
    const bool dueHeader = !rows.isEmpty() && rows.constFirst().kind == ListRow::Kind::DueHeader;
    change.lateCount = dueHeader ? rows.constFirst().lateCount : 0;
    // The visible orders are not compared here, unlike in planItemRowChange: held rows stay put
    // even when the order under them differs.
    if (*place < 0)
        return change;
    const auto held = std::find_if(heldRows.cbegin(), heldRows.cend(), [&](int row) {
        return row >= 0 && row < rows.size() && rows.at(row).item.isFrom(before.items) &&
            rows.at(row).item.place() == *place;
    });
    if (held == heldRows.cend())
        return std::nullopt;
    const QDate today = after.today;
    const Item &was = before.items.at(*place);
    const Item &now = after.items.at(*place);
    // A flat view has no headers to come or go, so there the item may even have left the visible
    // order.
    if (!after.customised) {
        // Shown in one group before and after, every group keeps its header.
        if (listGroupOf(was, today) != listGroupOf(now, today) || !before.visible.contains(*place) ||
            !after.visible.contains(*place))
            return std::nullopt;
        if (listGroupOf(now, today) == 0)
            change.lateCount += (now.isOverdue(today) ? 1 : 0) - (was.isOverdue(today) ? 1 : 0);
    }
    change.row = *held;
    // Starting from the old row keeps its shade and its sectionRedundant, which still holds
    // because neither the view nor the group changed.
    change.changed = rows.at(*held);
    change.changed.item = SharedItem(after.items, *place);
    change.changed.late = now.isOverdue(today);
    return change;
}

} // namespace orvella

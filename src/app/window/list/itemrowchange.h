#pragma once

// How the rows of the item list follow a change of one item that keeps its
// place in the store's list (a tick, an edit): the row goes, comes or moves,
// and a group's header with it, worked out from the rows shown and the two
// states' orders. The other rows are neither built again nor compared, and
// no item is read but the changed one.

#include "app/window/list/listrows.h"

#include <QList>

#include <optional>

namespace orvella {

struct ListFigures;

struct ItemRowChange
{
    // The changed item's place in both lists; -1 when no item changed and the
    // rows only take the new list.
    qsizetype place = -1;
    // Its row among the rows shown; -1 when it was not shown.
    int from = -1;
    // The row, among the rows shown, that its row goes before (the number of
    // rows when it goes last); -1 when it is not shown after the change.
    int gap = -1;
    // It stays in its group, so every row keeps its kind and its height.
    bool sameGroup = false;
    // The row of the header of a group the item leaves empty; -1 when none goes.
    int headerGone = -1;
    // The header that comes before the item's row when its group was empty.
    std::optional<ListRow> headerComes;
    // The item's row after the change, not yet shaded.
    ListRow row;
    // The "Due Now" header's late count after the change.
    int lateCount = 0;
};

// The change from the rows built for `before` to those `after` wants; none
// when more than one item changed, an item changed its place, or the view
// or the day did: the rows are then built again.
std::optional<ItemRowChange> planItemRowChange(const QList<ListRow> &rows, const ListFigures &before,
                                               const ListFigures &after);

// A change of one item whose row is held where it was shown (a row ticked
// under the pointer): the row takes the item's new state where it stands,
// and no other row moves.
struct HeldRowChange
{
    // The held row that changes; -1 when no item changed.
    int row = -1;
    // That row after the change, keeping its place and shade.
    ListRow changed;
    // The "Due Now" header's late count after the change.
    int lateCount = 0;
};

// The change of the held rows among `heldRows` (places in `rows`) that
// `after` makes to `before`, the figures whose items `rows` shows; none when
// another item changed, the view or the day did, or a group's header would
// come or go: the rows are then built again.
std::optional<HeldRowChange> planHeldRowChange(const QList<ListRow> &rows, const QList<int> &heldRows,
                                               const ListFigures &before, const ListFigures &after);

} // namespace orvella

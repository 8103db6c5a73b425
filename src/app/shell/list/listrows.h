#pragma once

// What the item list shows for one state of the store: in the default view a
// "Due Now" group and one group per section, each under its header; in any
// other view one flat run of rows. Worked out without pixels, so the rules
// can be checked on their own.

#include "model/item.h"
#include "model/wireenums.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvella {

struct ListFigures;

struct ListRow
{
    enum class Kind { DueHeader, SectionHeader, Entry };

    Kind kind = Kind::Entry;
    // Identifies the row across rebuilds: the item's id, or the header's group.
    QString key;
    // Headers: the text.
    QString title;
    // The "Due Now" header: open items due before today.
    int lateCount = 0;
    // Entries: the item as it was when the list was built.
    std::optional<Item> item;
    // The list around the row already shows the item's section.
    bool sectionRedundant = false;
    // Entries: every other row of a run is shaded.
    bool shaded = false;

    bool isHeader() const { return kind != Kind::Entry; }

    friend bool operator==(const ListRow &, const ListRow &) = default;
};

QList<ListRow> buildListRows(const ListFigures &figures);

// What the list shows over its centre when nothing is visible.
struct EmptyListState
{
    QString symbol;
    QString title;
    QString description;
    bool offersClearFilters = false;

    friend bool operator==(const EmptyListState &, const EmptyListState &) = default;
};

EmptyListState emptyListState(bool filtered, bool showAll);

} // namespace orvella

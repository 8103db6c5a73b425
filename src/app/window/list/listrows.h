#pragma once

// What the item list shows for one state of the store: in the default view a
// "Due Now" group and one group per section, each under its header; in any
// other view one flat run of rows. Worked out without pixels, so the rules
// can be checked on their own.

#include "model/item.h"
#include "model/itemlist.h"
#include "model/wireenums.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvella {

struct ListFigures;

// One item of a list the rows share: rows built from the same list hold it
// without copying its items, and stay valid when the list is replaced.
class SharedItem
{
public:
    SharedItem() = default;
    SharedItem(ItemList items, qsizetype index)
        : m_items(std::move(items))
        , m_index(index)
    {
    }
    SharedItem(Item item)
        : m_items {std::move(item)}
        , m_index(0)
    {
    }

    bool has_value() const { return m_index >= 0; }
    explicit operator bool() const { return has_value(); }
    const Item &operator*() const { return m_items.at(m_index); }
    const Item *operator->() const { return &m_items.at(m_index); }
    const Item &value() const { return m_items.at(m_index); }
    // Where the item lies in the list it is shared from, and whether that is `list`.
    qsizetype place() const { return m_index; }
    bool isFrom(const ItemList &list) const { return has_value() && m_items.isSharedWith(list); }
    bool isFromListOf(const SharedItem &other) const { return isFrom(other.m_items); }
    const ItemList &list() const { return m_items; }
    // Takes the item at the same place of `items`, a later state of the list
    // that holds an item of the same id there.
    void moveTo(const ItemList &items) { m_items = items; }

    friend bool operator==(const SharedItem &a, const SharedItem &b)
    {
        if (!a.has_value() || !b.has_value())
            return a.has_value() == b.has_value();
        // One item shared by both lists: equal without looking.
        if (&*a == &*b)
            return true;
        return *a == *b;
    }

private:
    ItemList m_items;
    qsizetype m_index = -1;
};

struct ListRow
{
    enum class Kind { DueHeader, SectionHeader, Entry };

    Kind kind = Kind::Entry;
    // Headers: their group, which identifies them across rebuilds.
    QString headerKey;
    // Headers: the text.
    QString title;
    // The "Due Now" header: open items due before today.
    int lateCount = 0;
    // Entries: the item as it was when the list was built.
    SharedItem item;
    // The list around the row already shows the item's section.
    bool sectionRedundant = false;
    // Entries: every other row of a run is shaded.
    bool shaded = false;
    // Entries: open and due before today, as the due day's colour shows.
    bool late = false;

    bool isHeader() const { return kind != Kind::Entry; }
    // Identifies the row across rebuilds: the item's id, or the header's
    // group. Read from the item rather than copied into every row: the copy
    // touched ten thousand ids scattered over the heap on every keystroke.
    const QString &key() const { return item ? item->id() : headerKey; }
    // Whether `other` has this row's key; rows of one list's items are told
    // apart by their places in it, without reading either id.
    bool hasKeyOf(const ListRow &other) const
    {
        if (item && other.item) {
            // One item shared by both lists (a change copies only the item it changes).
            if (&*item == &*other.item)
                return true;
            if (item.isFromListOf(other.item))
                return item.place() == other.item.place();
        }
        return key() == other.key();
    }

    friend bool operator==(const ListRow &, const ListRow &) = default;
};

QList<ListRow> buildListRows(const ListFigures &figures);

// The groups of the default view, in the order they are shown: "Due Now",
// then each section.
inline constexpr int listGroupCount = 4;
// The group of the default view a row belongs to, as its place among them.
int listGroupOf(const ListRow &row, QDate today);
int listGroupOf(const Item &item, QDate today);
// The header of a group of the default view.
ListRow listGroupHeader(int group, int lateCount);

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

#pragma once

// The read-only questions the screens ask about the list: which items the main
// list shows and in which order, how many items each section chip counts,
// which items are due and how many are late. Pure functions of the list, the
// choices of the screens and the current day, so that the store only hands
// over its fields.

#include "model/document.h"
#include "model/item.h"
#include "model/wireenums.h"
#include "store/namesortkeys.h"
#include "store/searchquery.h"
#include "store/sortfield.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvella {

// What the screens chose for the main list: its filters, search and sort.
struct ListView
{
    bool showAll = true;
    std::optional<Section> section = {};
    std::optional<Channel> channel = {};
    std::optional<Priority> priority = {};
    bool flagged = false;
    QString search = {};
    SortField sortField = SortField::Due;
    bool sortAscending = true;

    friend bool operator==(const ListView &, const ListView &) = default;
};

namespace ListQueries {

// Any filter or a search is set; the today view, hide-done and the sort are no filters.
bool isFiltered(const ListView &view);
// Anything differs from the whole list, unfiltered, by due day ascending.
bool isViewCustomised(const ListView &view);
// The main list shows the due group and one group per section.
bool isGrouped(const ListView &view);

// `today` is the current calendar day in the device's time zone.
// Items due today or earlier, done ones included, in list order.
QList<Item> todayItems(const ItemList &items, QDate today);
// Open items due before today.
int overdueCount(const ItemList &items, QDate today);
// Open items due today or earlier.
int dueCount(const ItemList &items, QDate today);

// The main list: filtered, then stably sorted with open items before done ones.
QList<Item> visibleItems(const Document &document, const ListView &view, QDate today);
// The same, with the names' collation keys kept in `names` from one call to the next.
QList<Item> visibleItems(const Document &document, const ListView &view, QDate today, NameSortKeys &names);
// The same items as places in the document's list, without copying them.
QList<qsizetype> visiblePlaces(const Document &document, const ListView &view, QDate today,
                               NameSortKeys &names);
// The ids of the same items in the same order, without copying the items.
QStringList visibleIds(const Document &document, const ListView &view, QDate today, NameSortKeys &names);
// Open items per section under every filter but the section filter; a section
// without any has no entry.
QHash<Section, int> sectionCounts(const Document &document, const ListView &view, QDate today);

// The parts the queries are made of, for answers kept from one call to the next.
// Whether `item` passes every filter of `view` but the search; the section
// filter only when `applyingSection` is set.
bool passesFilters(const Item &item, const ListView &view, bool hideDone, QDate today, bool applyingSection);
// Whether the item's title, source or note holds the search.
bool matchesSearch(const Item &item, const SearchQuery &query);
// Asks for the item's texts to be brought near while other work goes on: a
// search that waited for each in turn spent most of its time waiting.
void prefetchTexts(const Item &item);
// Every item in the order `view` sorts the main list in, none filtered out,
// as places in `items`. An order restricted to some of the items is the one
// those items alone would be sorted in: the sort is stable.
std::vector<qsizetype> sortedPlaces(const ItemList &items, const ListView &view, NameSortKeys &names);
// Takes an order of every item, sorted grouped or by `field` (not by a name)
// before the items at `changed` (ascending places) changed, to the order
// sortedPlaces() gives for `items` now: each changed item is taken out and
// put back where it sorts, without sorting the rest again.
void placeChanged(std::vector<qsizetype> &order, const ItemList &items, const std::vector<qsizetype> &changed,
                  bool grouped, SortField field, bool ascending);

// The first item with this id.
std::optional<Item> item(const ItemList &items, const std::optional<QString> &id);

} // namespace ListQueries
} // namespace orvella

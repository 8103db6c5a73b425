#include "store/listqueries.h"

#include "store/searchquery.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace orvella::ListQueries {

namespace {

// The filter pipeline: calls `visit` with every item that passes, in list order.
// The section filter applies only when `applyingSection` is set, so that the
// section chips can count what each of them would show.
template<typename Visit>
void forEachCandidate(const Document &document, const ListView &view, QDate today, bool applyingSection,
                      Visit &&visit)
{
    const SearchQuery query(view.search);
    const bool hideDone = document.settings.hideDone;
    const ItemList &items = document.items;
    // The item twice as far ahead as its texts, so the texts' addresses are
    // at hand by the time they are asked for.
    constexpr qsizetype lookAhead = 8;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item &item = items[i];
        if (!query.isEmpty()) {
            if (i + 2 * lookAhead < items.size())
                items.prefetch(i + 2 * lookAhead);
            if (i + lookAhead < items.size())
                prefetchTexts(items[i + lookAhead]);
        }
        if (!passesFilters(item, view, hideDone, today, applyingSection))
            continue;
        if (!query.isEmpty() && !matchesSearch(item, query))
            continue;
        visit(item, i);
    }
}

// What the orders compare, read once per item rather than once per comparison.
struct SortEntry
{
    const Item *item;
    // Its place in the document's list.
    qsizetype place;
    // Julian day of the due day; an absent one is the far future.
    qint64 due;
    qint64 createdMs;
    // An absent completion time is the distant past.
    qint64 completedMs;
    // The place of the item's name among the names, when the order needs one.
    int nameRank;
    int rank;
    bool done;
};

SortEntry sortEntry(const Item &item, qsizetype place)
{
    return SortEntry {
        .item = &item,
        .place = place,
        .due = item.due ? item.due->toJulianDay() : std::numeric_limits<qint64>::max(),
        .createdMs = item.createdAt().toMSecsSinceEpoch(),
        .completedMs =
            item.completedAt ? item.completedAt->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(),
        .nameRank = 0,
        .rank = item.priorityRank(),
        .done = item.isDone(),
    };
}

// The grouped order: open items by due day, then priority, then newest first;
// done items most recently completed first.
bool sectionBefore(const SortEntry &a, const SortEntry &b)
{
    if (a.done)
        return a.completedMs > b.completedMs;
    if (a.due != b.due)
        return a.due < b.due;
    if (a.rank != b.rank)
        return a.rank < b.rank;
    return a.createdMs > b.createdMs;
}

// The flat order by one sort field, ascending.
bool fieldBefore(SortField field, const SortEntry &a, const SortEntry &b)
{
    switch (field) {
    case SortField::Due:
        if (a.due != b.due)
            return a.due < b.due;
        return a.rank < b.rank;
    case SortField::Priority:
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.due < b.due;
    case SortField::Title:
    case SortField::Who:
        return a.nameRank < b.nameRank;
    case SortField::Added:
        return a.createdMs < b.createdMs;
    }
    return false;
}

} // namespace

bool passesFilters(const Item &item, const ListView &view, bool hideDone, QDate today, bool applyingSection)
{
    if (!view.showAll && !item.isToday(today))
        return false;
    if (hideDone && item.isDone())
        return false;
    if (applyingSection && view.section && item.section != *view.section)
        return false;
    if (view.channel && item.channel != *view.channel)
        return false;
    if (view.priority && item.priority != *view.priority)
        return false;
    if (view.flagged && !item.flagged)
        return false;
    return true;
}

bool matchesSearch(const Item &item, const SearchQuery &query)
{
    return query.matches(item.title) || (item.source && query.matches(*item.source)) ||
        (item.note && query.matches(*item.note));
}

void prefetchTexts(const Item &item)
{
#if defined(__GNUC__)
    __builtin_prefetch(item.title.constData());
    if (item.source)
        __builtin_prefetch(item.source->constData());
    if (item.note)
        __builtin_prefetch(item.note->constData());
#else
    Q_UNUSED(item);
#endif
}

bool isFiltered(const ListView &view)
{
    return view.section || view.channel || view.priority || view.flagged ||
        !SearchQuery::trimmed(view.search).isEmpty();
}

bool isViewCustomised(const ListView &view)
{
    return isFiltered(view) || !view.showAll || view.sortField != SortField::Due || !view.sortAscending;
}

bool isGrouped(const ListView &view)
{
    return !isViewCustomised(view);
}

QList<Item> todayItems(const ItemList &items, QDate today)
{
    QList<Item> result;
    for (const Item &item : items) {
        if (item.isToday(today))
            result.append(item);
    }
    return result;
}

int overdueCount(const ItemList &items, QDate today)
{
    return int(std::count_if(items.cbegin(), items.cend(),
                             [today](const Item &item) { return item.isOverdue(today); }));
}

int dueCount(const ItemList &items, QDate today)
{
    return int(std::count_if(items.cbegin(), items.cend(),
                             [today](const Item &item) { return !item.isDone() && item.isToday(today); }));
}

QList<Item> visibleItems(const Document &document, const ListView &view, QDate today)
{
    NameSortKeys names;
    return visibleItems(document, view, today, names);
}

namespace {

// The items `forEachItem` hands over, in the order of `view`, each with its
// place in the document's list.
template<typename ForEachItem>
std::vector<SortEntry> sortedEntries(const ListView &view, qsizetype count, NameSortKeys &names,
                                     ForEachItem &&forEachItem)
{
    const bool grouped = isGrouped(view);
    const bool byName = !grouped && (view.sortField == SortField::Title || view.sortField == SortField::Who);

    std::vector<SortEntry> entries;
    entries.reserve(size_t(count));
    std::vector<const NameSortKeys::Entry *> nameEntries;
    if (byName) {
        names.beginPass(count);
        nameEntries.reserve(size_t(count));
    }
    const QString noName;
    forEachItem([&](const Item &item, qsizetype place) {
        if (byName) {
            const QString &name =
                view.sortField == SortField::Title ? item.title : (item.source ? *item.source : noName);
            nameEntries.push_back(&names.entry(name));
        }
        entries.push_back(sortEntry(item, place));
    });
    if (byName) {
        names.settle();
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i].nameRank = nameEntries[i]->rank;
    }

    // A stable sort keeps items that compare equal in list order, in both
    // directions; open items come first whatever the order.
    const auto openFirst = [](auto before) {
        return [before](const SortEntry &a, const SortEntry &b) {
            if (a.done != b.done)
                return !a.done;
            return before(a, b);
        };
    };
    if (grouped) {
        std::stable_sort(entries.begin(), entries.end(), openFirst(sectionBefore));
    } else if (view.sortAscending) {
        std::stable_sort(entries.begin(), entries.end(),
                         openFirst([&](const SortEntry &a, const SortEntry &b) {
                             return fieldBefore(view.sortField, a, b);
                         }));
    } else {
        std::stable_sort(entries.begin(), entries.end(),
                         openFirst([&](const SortEntry &a, const SortEntry &b) {
                             return fieldBefore(view.sortField, b, a);
                         }));
    }

    return entries;
}

// The main list's items in their order, as places in the document's list.
std::vector<SortEntry> orderedEntries(const Document &document, const ListView &view, QDate today,
                                      NameSortKeys &names)
{
    return sortedEntries(view, document.items.size(), names, [&](auto &&visit) {
        forEachCandidate(document, view, today, true, visit);
    });
}

// The main list in its order, each entry read through `take`.
template<typename Result, typename Take>
Result ordered(const Document &document, const ListView &view, QDate today, NameSortKeys &names, Take take)
{
    const std::vector<SortEntry> entries = orderedEntries(document, view, today, names);
    Result result;
    result.reserve(qsizetype(entries.size()));
    for (const SortEntry &entry : entries)
        result.append(take(entry));
    return result;
}

} // namespace

QList<Item> visibleItems(const Document &document, const ListView &view, QDate today, NameSortKeys &names)
{
    return ordered<QList<Item>>(document, view, today, names, [](const SortEntry &entry) { return *entry.item; });
}

std::vector<qsizetype> sortedPlaces(const ItemList &items, const ListView &view, NameSortKeys &names)
{
    const std::vector<SortEntry> entries = sortedEntries(view, items.size(), names, [&](auto &&visit) {
        for (qsizetype i = 0; i < items.size(); ++i)
            visit(items[i], i);
    });
    std::vector<qsizetype> places;
    places.reserve(entries.size());
    for (const SortEntry &entry : entries)
        places.push_back(entry.place);
    return places;
}

void placeChanged(std::vector<qsizetype> &order, const ItemList &items, const std::vector<qsizetype> &changed,
                  bool grouped, SortField field, bool ascending)
{
    const auto before = [&](const SortEntry &a, const SortEntry &b) {
        if (a.done != b.done)
            return !a.done;
        if (grouped)
            return sectionBefore(a, b);
        return ascending ? fieldBefore(field, a, b) : fieldBefore(field, b, a);
    };
    // The stable sort leaves items that compare equal in list order.
    const auto sortsBefore = [&](const SortEntry &a, const SortEntry &b) {
        if (before(a, b))
            return true;
        if (before(b, a))
            return false;
        return a.place < b.place;
    };
    std::erase_if(order, [&](qsizetype place) { return std::binary_search(changed.begin(), changed.end(), place); });
    for (const qsizetype place : changed) {
        const SortEntry entry = sortEntry(items[place], place);
        const auto at = std::partition_point(order.begin(), order.end(), [&](qsizetype other) {
            return sortsBefore(sortEntry(items[other], other), entry);
        });
        order.insert(at, place);
    }
}

QList<qsizetype> visiblePlaces(const Document &document, const ListView &view, QDate today,
                               NameSortKeys &names)
{
    return ordered<QList<qsizetype>>(document, view, today, names,
                                     [](const SortEntry &entry) { return entry.place; });
}

QStringList visibleIds(const Document &document, const ListView &view, QDate today, NameSortKeys &names)
{
    return ordered<QStringList>(document, view, today, names,
                                [](const SortEntry &entry) { return entry.item->id(); });
}

QHash<Section, int> sectionCounts(const Document &document, const ListView &view, QDate today)
{
    // Counted by the section's place among the sections, then handed over as a map.
    constexpr auto sections = allCases<Section>();
    std::array<int, sections.size()> open {};
    forEachCandidate(document, view, today, false, [&open, &sections](const Item &item, qsizetype) {
        if (!item.isDone())
            ++open[size_t(std::find(sections.begin(), sections.end(), item.section) - sections.begin())];
    });
    QHash<Section, int> counts;
    for (size_t i = 0; i < sections.size(); ++i) {
        if (open[i] > 0)
            counts.insert(sections[i], open[i]);
    }
    return counts;
}

std::optional<Item> item(const ItemList &items, const std::optional<QString> &id)
{
    if (!id)
        return std::nullopt;
    const auto found =
        std::find_if(items.cbegin(), items.cend(), [&id](const Item &item) { return item.id() == *id; });
    if (found == items.cend())
        return std::nullopt;
    return *found;
}

} // namespace orvella::ListQueries

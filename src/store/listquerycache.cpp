#include "store/listquerycache.h"

#include "store/searchquery.h"

#include <algorithm>

namespace orvella {

namespace {

// Beyond this many answers, the oldest is dropped: enough for a search typed
// and taken back letter by letter, a filter and the list without it.
constexpr size_t keptAnswers = 4;
// The grouped order and the flat one the first letter of a search switches to.
constexpr size_t keptOrders = 2;

size_t sectionIndex(Section section)
{
    constexpr auto sections = allCases<Section>();
    return size_t(std::find(sections.begin(), sections.end(), section) - sections.begin());
}

bool sortsByName(const ListView &view)
{
    return !ListQueries::isGrouped(view) &&
        (view.sortField == SortField::Title || view.sortField == SortField::Who);
}

bool byName(SortField field)
{
    return field == SortField::Title || field == SortField::Who;
}

// Beyond this many items changed from one state of the list to the next,
// what was kept is worked out again rather than mended item by item.
constexpr size_t maxMendedItems = 32;

// The places where `now` holds another item than `before`, ascending;
// nothing when the lists differ in length or in too many places. Comparing
// the lists' references reads none of the items.
std::optional<std::vector<qsizetype>> changedPlaces(const ItemList &before, const ItemList &now)
{
    if (before.size() != now.size())
        return std::nullopt;
    std::vector<qsizetype> changed;
    for (qsizetype i = 0; i < now.size(); ++i) {
        if (now.sharesItem(i, before, i))
            continue;
        if (changed.size() == maxMendedItems)
            return std::nullopt;
        changed.push_back(i);
    }
    return changed;
}

} // namespace

QList<qsizetype> ListQueryCache::visiblePlaces(const Document &document, const ListView &view, QDate today)
{
    return answer(document, view, today).places;
}

QHash<Section, int> ListQueryCache::sectionCounts(const Document &document, const ListView &view, QDate today)
{
    const Answer &found = answer(document, view, today);
    constexpr auto sections = allCases<Section>();
    QHash<Section, int> counts;
    for (size_t i = 0; i < sections.size(); ++i) {
        if (found.openPerSection[i] > 0)
            counts.insert(sections[i], found.openPerSection[i]);
    }
    return counts;
}

int ListQueryCache::dueCount(const ItemList &items, QDate today)
{
    return dueCounts(items, today).due;
}

int ListQueryCache::overdueCount(const ItemList &items, QDate today)
{
    return dueCounts(items, today).overdue;
}

const ListQueryCache::DueCounts &ListQueryCache::dueCounts(const ItemList &items, QDate today)
{
    forgetOtherThan(items);
    if (!m_dueCounts || m_dueCounts->today != today) {
        m_dueCounts = DueCounts {.items = items,
                                 .today = today,
                                 .due = ListQueries::dueCount(items, today),
                                 .overdue = ListQueries::overdueCount(items, today)};
    }
    return *m_dueCounts;
}

std::optional<qsizetype> ListQueryCache::placeOf(const ItemList &items, const QString &id)
{
    forgetOtherThan(items);
    if (m_index.isEmpty() && !items.isEmpty()) {
        m_index.reserve(items.size());
        // From the last to the first, so that the first of equal ids stays.
        for (qsizetype i = items.size() - 1; i >= 0; --i)
            m_index.insert(items[i].id(), i);
        m_indexed = items;
    }
    const auto found = m_index.constFind(id);
    if (found == m_index.cend())
        return std::nullopt;
    return *found;
}

const ListQueryCache::Answer &ListQueryCache::answer(const Document &document, const ListView &view, QDate today)
{
    m_work = {};
    const ItemList &items = document.items;
    forgetOtherThan(items);
    const SearchQuery query(view.search);
    ListView key = view;
    key.search = query.text();
    const bool hideDone = document.settings.hideDone;
    const auto sameState = [&](const Answer &kept) { return kept.hideDone == hideDone && kept.today == today; };

    for (auto kept = m_answers.begin(); kept != m_answers.end(); ++kept) {
        if (kept->view == key && sameState(*kept)) {
            std::rotate(m_answers.begin(), kept, std::next(kept));
            return m_answers.front();
        }
    }

    // A search that holds an earlier one finds among what that one found, in
    // the same order when both sort alike.
    const Answer *narrowed = nullptr;
    const bool grouped = ListQueries::isGrouped(key);
    for (const Answer &kept : m_answers) {
        ListView alike = kept.view;
        alike.search = key.search;
        if (alike == key && sameState(kept) && ListQueries::isGrouped(kept.view) == grouped &&
            key.search.contains(kept.view.search) &&
            (!narrowed || kept.candidates.size() < narrowed->candidates.size()))
            narrowed = &kept;
    }

    Answer fresh;
    fresh.items = items;
    fresh.view = key;
    fresh.hideDone = hideDone;
    fresh.today = today;
    const auto walk = [&](const auto &places) {
        const qsizetype count = qsizetype(places.size());
        m_work.examined = count;
        // The item twice as far ahead as its texts, so that the texts'
        // addresses are at hand by the time they are asked for.
        constexpr qsizetype lookAhead = 8;
        for (qsizetype k = 0; k < count; ++k) {
            if (!query.isEmpty()) {
                if (k + 2 * lookAhead < count)
                    items.prefetch(places[k + 2 * lookAhead]);
                if (k + lookAhead < count)
                    ListQueries::prefetchTexts(items[places[k + lookAhead]]);
            }
            const qsizetype place = places[k];
            const Item &item = items[place];
            if (!ListQueries::passesFilters(item, key, hideDone, today, false))
                continue;
            if (!query.isEmpty() && !ListQueries::matchesSearch(item, query))
                continue;
            fresh.candidates.append(place);
            if (!item.isDone())
                ++fresh.openPerSection[sectionIndex(item.section)];
        }
    };
    if (narrowed)
        walk(narrowed->candidates);
    else
        walk(order(items, key));
    m_total.examined += m_work.examined;

    if (key.section) {
        for (const qsizetype place : std::as_const(fresh.candidates)) {
            if (items[place].section == *key.section)
                fresh.places.append(place);
        }
    } else {
        fresh.places = fresh.candidates;
    }

    m_answers.push_front(std::move(fresh));
    if (m_answers.size() > keptAnswers)
        m_answers.pop_back();
    return m_answers.front();
}

const std::vector<qsizetype> &ListQueryCache::order(const ItemList &items, const ListView &view)
{
    const bool grouped = ListQueries::isGrouped(view);
    const bool byName = sortsByName(view);
    const QLocale locale;
    for (auto kept = m_orders.begin(); kept != m_orders.end(); ++kept) {
        if (kept->grouped != grouped)
            continue;
        if (!grouped && (kept->field != view.sortField || kept->ascending != view.sortAscending))
            continue;
        if (byName && kept->locale != locale)
            continue;
        std::rotate(m_orders.begin(), kept, std::next(kept));
        return m_orders.front().places;
    }
    Order fresh;
    fresh.items = items;
    fresh.grouped = grouped;
    fresh.field = view.sortField;
    fresh.ascending = view.sortAscending;
    fresh.locale = locale;
    fresh.places = ListQueries::sortedPlaces(items, view, m_names);
    m_work.sorted = items.size();
    m_total.sorted += items.size();
    m_orders.push_front(std::move(fresh));
    if (m_orders.size() > keptOrders)
        m_orders.pop_back();
    return m_orders.front().places;
}

void ListQueryCache::forgetOtherThan(const ItemList &items)
{
    // What was kept belongs to one earlier state of the list, as a rule: the
    // places that changed since are found once for it.
    std::optional<ItemList> comparedWith;
    std::optional<std::vector<qsizetype>> changed;
    const auto changesSince = [&](const ItemList &before) -> const std::optional<std::vector<qsizetype>> & {
        if (!comparedWith || !comparedWith->isSharedWith(before)) {
            comparedWith = before;
            changed = changedPlaces(before, items);
        }
        return changed;
    };
    for (Order &kept : m_orders) {
        if (kept.items.isSharedWith(items) || (!kept.grouped && byName(kept.field)))
            continue;
        if (const auto &places = changesSince(kept.items)) {
            ListQueries::placeChanged(kept.places, items, *places, kept.grouped, kept.field, kept.ascending);
            kept.items = items;
        }
    }
    for (Answer &kept : m_answers) {
        if (kept.items.isSharedWith(items))
            continue;
        const bool grouped = ListQueries::isGrouped(kept.view);
        const auto sorted = std::find_if(m_orders.cbegin(), m_orders.cend(), [&](const Order &order) {
            return order.items.isSharedWith(items) && order.grouped == grouped &&
                (grouped || (order.field == kept.view.sortField && order.ascending == kept.view.sortAscending));
        });
        const auto &places = changesSince(kept.items);
        if (sorted != m_orders.cend() && places)
            mend(kept, items, *places, sorted->places);
    }
    if (m_dueCounts && !m_dueCounts->items.isSharedWith(items)) {
        if (const auto &places = changesSince(m_dueCounts->items))
            mend(*m_dueCounts, items, *places);
    }

    const auto other = [&items](const auto &kept) { return !kept.items.isSharedWith(items); };
    m_orders.erase(std::remove_if(m_orders.begin(), m_orders.end(), other), m_orders.end());
    m_answers.erase(std::remove_if(m_answers.begin(), m_answers.end(), other), m_answers.end());
    if (m_dueCounts && other(*m_dueCounts))
        m_dueCounts.reset();

    if (m_indexed.isSharedWith(items))
        return;
    // The index still holds when every item that changed kept its id in its
    // place (a tick, an edit); otherwise it is built again when next asked.
    bool holds = !m_index.isEmpty() && m_indexed.size() == items.size();
    if (holds && comparedWith && comparedWith->isSharedWith(m_indexed) && changed) {
        for (const qsizetype place : *changed)
            holds = holds && items[place].id() == m_indexed.at(place).id();
    } else {
        for (qsizetype i = 0; holds && i < items.size(); ++i)
            holds = items.sharesItem(i, m_indexed, i) || items[i].id() == m_indexed.at(i).id();
    }
    if (holds) {
        m_indexed = items;
    } else {
        m_index.clear();
        m_indexed = {};
    }
}

void ListQueryCache::mend(Answer &kept, const ItemList &items, const std::vector<qsizetype> &changed,
                          const std::vector<qsizetype> &order) const
{
    const SearchQuery query(kept.view.search);
    const auto shown = [&](const Item &item) {
        return ListQueries::passesFilters(item, kept.view, kept.hideDone, kept.today, false) &&
            (query.isEmpty() || ListQueries::matchesSearch(item, query));
    };
    const auto isChanged = [&](qsizetype place) { return std::binary_search(changed.begin(), changed.end(), place); };
    kept.candidates.removeIf(isChanged);
    kept.places.removeIf(isChanged);
    // Each item's rank in the order: the kept places are in the order, and a
    // changed item goes back before the first of them that ranks after it.
    std::vector<qsizetype> rankOf(order.size());
    for (size_t rank = 0; rank < order.size(); ++rank)
        rankOf[size_t(order[rank])] = qsizetype(rank);
    for (const qsizetype place : changed) {
        const qsizetype rank = rankOf[size_t(place)];
        const Item &was = kept.items.at(place);
        if (shown(was) && !was.isDone())
            --kept.openPerSection[sectionIndex(was.section)];
        const Item &now = items[place];
        if (!shown(now))
            continue;
        if (!now.isDone())
            ++kept.openPerSection[sectionIndex(now.section)];
        const auto putBack = [&](QList<qsizetype> &places) {
            const auto at = std::partition_point(places.begin(), places.end(),
                                                 [&](qsizetype other) { return rankOf[size_t(other)] < rank; });
            places.insert(at, place);
        };
        putBack(kept.candidates);
        if (!kept.view.section || now.section == *kept.view.section)
            putBack(kept.places);
    }
    kept.items = items;
}

void ListQueryCache::mend(DueCounts &kept, const ItemList &items, const std::vector<qsizetype> &changed) const
{
    for (const qsizetype place : changed) {
        const Item &was = kept.items.at(place);
        const Item &now = items[place];
        kept.due += (!now.isDone() && now.isToday(kept.today) ? 1 : 0) - (!was.isDone() && was.isToday(kept.today) ? 1 : 0);
        kept.overdue += (now.isOverdue(kept.today) ? 1 : 0) - (was.isOverdue(kept.today) ? 1 : 0);
    }
    kept.items = items;
}

} // namespace orvella

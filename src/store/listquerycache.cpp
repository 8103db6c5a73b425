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
    m_orders.push_front(std::move(fresh));
    if (m_orders.size() > keptOrders)
        m_orders.pop_back();
    return m_orders.front().places;
}

void ListQueryCache::forgetOtherThan(const ItemList &items)
{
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
    for (qsizetype i = 0; holds && i < items.size(); ++i)
        holds = items.sharesItem(i, m_indexed, i) || items[i].id() == m_indexed[i].id();
    if (holds) {
        m_indexed = items;
    } else {
        m_index.clear();
        m_indexed = {};
    }
}

} // namespace orvella

#include "model/wiredate.h"
#include "store/store.h"

namespace orvella {

QList<Item> Store::todayItems() const
{
    return todayItems(m_clock.now());
}

QList<Item> Store::todayItems(const QDateTime &now) const
{
    return ListQueries::todayItems(m_document.items, WireDate::dayOf(now));
}

int Store::overdueCount() const
{
    return overdueCount(m_clock.now());
}

int Store::overdueCount(const QDateTime &now) const
{
    return ListQueries::overdueCount(m_document.items, WireDate::dayOf(now));
}

int Store::dueCount() const
{
    return dueCount(m_clock.now());
}

int Store::dueCount(const QDateTime &now) const
{
    return ListQueries::dueCount(m_document.items, WireDate::dayOf(now));
}

QList<Item> Store::visibleItems() const
{
    return visibleItems(m_clock.now());
}

QList<Item> Store::visibleItems(const QDateTime &now) const
{
    return ListQueries::visibleItems(m_document, listView(), WireDate::dayOf(now), m_nameKeys);
}

QList<qsizetype> Store::visiblePlaces(const QDateTime &now) const
{
    return ListQueries::visiblePlaces(m_document, listView(), WireDate::dayOf(now), m_nameKeys);
}

QStringList Store::visibleIds() const
{
    return ListQueries::visibleIds(m_document, listView(), WireDate::dayOf(m_clock.now()), m_nameKeys);
}

QHash<Section, int> Store::sectionCounts() const
{
    return sectionCounts(m_clock.now());
}

QHash<Section, int> Store::sectionCounts(const QDateTime &now) const
{
    return ListQueries::sectionCounts(m_document, listView(), WireDate::dayOf(now));
}

bool Store::isFiltered() const
{
    return ListQueries::isFiltered(listView());
}

bool Store::isViewCustomised() const
{
    return ListQueries::isViewCustomised(listView());
}

bool Store::isGrouped() const
{
    return ListQueries::isGrouped(listView());
}

void Store::clearFilters()
{
    // Each setter is silent when its field already holds the cleared value.
    setSectionFilter(std::nullopt);
    setChannelFilter(std::nullopt);
    setPriorityFilter(std::nullopt);
    setFlaggedFilter(false);
    setSearch(QString());
}

std::optional<Item> Store::item(const std::optional<QString> &id) const
{
    return ListQueries::item(m_document.items, id);
}

} // namespace orvella

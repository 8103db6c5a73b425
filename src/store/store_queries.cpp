/*
 * Answers read-only questions about the list from m_document, keeping no result in the store. The
 * time-dependent ones come in pairs: the overload without an argument reads m_clock once and hands
 * the time to the other, which turns it into a day with WireDate::dayOf before asking the list
 * queries. The visible items are built from the visible places, so the two agree for the same
 * moment.
 */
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
    return m_listQueries.overdueCount(m_document.items, WireDate::dayOf(now));
}

int Store::dueCount() const
{
    return dueCount(m_clock.now());
}

int Store::dueCount(const QDateTime &now) const
{
    return m_listQueries.dueCount(m_document.items, WireDate::dayOf(now));
}

QList<Item> Store::visibleItems() const
{
    return visibleItems(m_clock.now());
}

QList<Item> Store::visibleItems(const QDateTime &now) const
{
    const QList<qsizetype> places = visiblePlaces(now);
    QList<Item> items;
    items.reserve(places.size());
    for (const qsizetype place : places)
        items.append(m_document.items[place]);
    return items;
}

// The places are indexes into m_document.items, so they hold only until that list changes.
QList<qsizetype> Store::visiblePlaces(const QDateTime &now) const
{
    return m_listQueries.visiblePlaces(m_document, m_listView.view(), WireDate::dayOf(now));
}

QList<qsizetype> Store::visiblePlaces() const
{
    return visiblePlaces(m_clock.now());
}

QHash<Section, int> Store::sectionCounts() const
{
    return sectionCounts(m_clock.now());
}

QHash<Section, int> Store::sectionCounts(const QDateTime &now) const
{
    return m_listQueries.sectionCounts(m_document, m_listView.view(), WireDate::dayOf(now));
}

// Empty both for a missing id and for an id that no item has; otherwise a copy.
std::optional<Item> Store::item(const std::optional<QString> &id) const
{
    if (!id)
        return std::nullopt;
    if (const std::optional<qsizetype> place = placeOf(*id))
        return m_document.items[*place];
    return std::nullopt;
}

std::optional<qsizetype> Store::placeOf(const QString &id) const
{
    return m_listQueries.placeOf(m_document.items, id);
}

} // namespace orvella

#include "app/window/listsnapshot.h"

#include "model/wiredate.h"
#include "platform/clock.h"
#include "store/store.h"

#include <QMetaObject>

namespace orvella {

ListSnapshot::ListSnapshot(Store &store, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_storeAlive(&store)
    , m_clock(clock)
{
    connect(&store, &Store::documentChanged, this, [this] {
        ++m_documentRevision;
        invalidate();
    });
    for (const auto signal :
         {&Store::searchChanged, &Store::sortFieldChanged, &Store::sortAscendingChanged,
          &Store::showAllChanged, &Store::sectionFilterChanged, &Store::channelFilterChanged,
          &Store::priorityFilterChanged, &Store::flaggedFilterChanged})
        connect(&store, signal, this, &ListSnapshot::invalidate);
}

const ListFigures &ListSnapshot::figures() const
{
    if (m_stale) {
        const QDateTime now = m_clock.now();
        ListFigures figures;
        figures.today = WireDate::dayOf(now);
        figures.documentRevision = m_documentRevision;
        figures.items = m_store.document().items;
        figures.visible = m_store.visiblePlaces(now);
        figures.sectionCounts = m_store.sectionCounts(now);
        figures.dueCount = m_store.dueCount(now);
        figures.overdueCount = m_store.overdueCount(now);
        figures.filtered = m_store.isFiltered();
        figures.customised = m_store.isViewCustomised();
        figures.showAll = m_store.showAll();
        figures.sectionFilter = m_store.sectionFilter();
        figures.flaggedFilter = m_store.flaggedFilter();
        figures.priorityFilter = m_store.priorityFilter();
        figures.channelFilter = m_store.channelFilter();
        figures.search = m_store.search();
        figures.sortField = m_store.sortField();
        figures.sortAscending = m_store.sortAscending();
        figures.hideDone = m_store.hideDone();
        m_figures = std::move(figures);
        m_stale = false;
        ++m_revision;
    }
    return m_figures;
}

void ListSnapshot::recompute()
{
    m_stale = true;
    announce();
}

void ListSnapshot::invalidate()
{
    m_stale = true;
    if (m_announcing)
        return;
    // Later in this turn of the event loop, once the store's change is complete.
    m_announcing = true;
    QMetaObject::invokeMethod(this, &ListSnapshot::announce, Qt::QueuedConnection);
}

void ListSnapshot::announce()
{
    m_announcing = false;
    if (!m_storeAlive)
        return;
    figures();
    if (m_revision == m_announced)
        return;
    m_announced = m_revision;
    Q_EMIT changed();
}

} // namespace orvella

/*
 * Works out the answers about the list in one go and keeps them until the store or its list view
 * changes. A change only marks them stale and queues a single announcement; whoever calls figures
 * first, a reader or that announcement, does the work. Comparing the revision reached with the one
 * last announced keeps readers from being told twice.
 */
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
    for (const auto signal : {&ListViewState::searchChanged, &ListViewState::sortFieldChanged,
                              &ListViewState::sortAscendingChanged, &ListViewState::showAllChanged,
                              &ListViewState::sectionFilterChanged, &ListViewState::channelFilterChanged,
                              &ListViewState::priorityFilterChanged, &ListViewState::flaggedFilterChanged})
        connect(&store.listView(), signal, this, &ListSnapshot::invalidate);
}

// The reference is to a member that the next recomputation overwrites, so a reader that must
// compare old with new keeps a copy.
const ListFigures &ListSnapshot::figures() const
{
    if (m_stale) {
        // One moment serves every query, so midnight passing between two of them cannot split the
        // day.
        const QDateTime now = m_clock.now();
        ListFigures figures;
        figures.today = WireDate::dayOf(now);
        figures.documentRevision = m_documentRevision;
        figures.items = m_store.document().items;
        figures.visible = m_store.visiblePlaces(now);
        figures.sectionCounts = m_store.sectionCounts(now);
        figures.dueCount = m_store.dueCount(now);
        figures.overdueCount = m_store.overdueCount(now);
        const ListViewState &view = m_store.listView();
        figures.filtered = view.isFiltered();
        figures.customised = view.isViewCustomised();
        figures.showAll = view.showAll();
        figures.sectionFilter = view.sectionFilter();
        figures.flaggedFilter = view.flaggedFilter();
        figures.priorityFilter = view.priorityFilter();
        figures.channelFilter = view.channelFilter();
        figures.search = view.search();
        figures.sortField = view.sortField();
        figures.sortAscending = view.sortAscending();
        figures.hideDone = m_store.hideDone();
        m_figures = std::move(figures);
        m_stale = false;
        ++m_revision;
    }
    return m_figures;
}

// Announces without waiting for the event loop. An announcement already queued then finds nothing
// new and ends quietly.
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
    // A reader may have refreshed the figures already; the revision is then still ahead of the one
    // announced, and the signal goes out.
    figures();
    if (m_revision == m_announced)
        return;
    m_announced = m_revision;
    Q_EMIT changed();
}

} // namespace orvella

#pragma once

#include "model/item.h"
#include "model/itemlist.h"
#include "model/wireenums.h"
#include "store/sortfield.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace orvella {

class Clock;
class Store;

// The answers of the list queries for one state of the store, worked out
// once and read by every view that shows the list or counts it: the list
// itself, the section chips, the window title, the tray and the reminder.
struct ListFigures
{
    // The day the figures were worked out for, in the device's time zone.
    QDate today;
    // Moves on with every change of the store's list, so that readers can
    // tell a new view of the same items from changed items.
    quint64 documentRevision = 0;
    // The store's list of items as it was, shared, not copied.
    ItemList items;
    // The items the list shows, in order, as places in `items`: a copy of
    // them for the view alone was megabytes at ten thousand items.
    QList<qsizetype> visible;
    QHash<Section, int> sectionCounts;
    int dueCount = 0;
    int overdueCount = 0;

    // The view the list was asked for.
    bool filtered = false;
    bool customised = false;
    bool showAll = true;
    std::optional<Section> sectionFilter;
    bool flaggedFilter = false;
    std::optional<Priority> priorityFilter;
    std::optional<Channel> channelFilter;
    QString search;
    SortField sortField = SortField::Due;
    bool sortAscending = true;
    bool hideDone = false;
};

// Runs the list queries once per change of the store, however many of its
// fields changed together (clearing filters changes five), and tells its
// readers once. A reader that asks before the change has been announced gets
// the new figures at once, worked out on the spot.
class ListSnapshot : public QObject
{
    Q_OBJECT

public:
    ListSnapshot(Store &store, const Clock &clock, QObject *parent = nullptr);

    const ListFigures &figures() const;
    // Moves on with every recomputation.
    quint64 revision() const { return m_revision; }

    // Works the figures out again now, e.g. when the day has turned.
    void recompute();

Q_SIGNALS:
    void changed();

private:
    void invalidate();
    void announce();

    Store &m_store;
    // The store may go first at the end of a run, with an announcement
    // still queued; it then has nothing left to announce.
    QPointer<Store> m_storeAlive;
    const Clock &m_clock;
    mutable ListFigures m_figures;
    mutable bool m_stale = true;
    mutable quint64 m_revision = 0;
    quint64 m_documentRevision = 0;
    quint64 m_announced = 0;
    bool m_announcing = false;
};

} // namespace orvella

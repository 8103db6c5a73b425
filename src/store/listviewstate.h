#pragma once

#include "model/wireenums.h"
#include "store/listqueries.h"
#include "store/sortfield.h"

#include <QString>

#include <optional>
#include <utility>

namespace orvella {

// What the screens chose for the main list: its search, sort and filters,
// and the item selected. Each setter says whether the value changed, so the
// store tells the screens only of real changes.
class ListViewState
{
public:
    // The choices the list queries read.
    const ListView &view() const { return m_view; }

    const QString &search() const { return m_view.search; }
    SortField sortField() const { return m_view.sortField; }
    bool sortAscending() const { return m_view.sortAscending; }
    bool showAll() const { return m_view.showAll; }
    const std::optional<Section> &sectionFilter() const { return m_view.section; }
    const std::optional<Channel> &channelFilter() const { return m_view.channel; }
    const std::optional<Priority> &priorityFilter() const { return m_view.priority; }
    bool flaggedFilter() const { return m_view.flagged; }
    const std::optional<QString> &selection() const { return m_selection; }

    bool setSearch(QString search) { return take(m_view.search, std::move(search)); }
    bool setSortField(SortField field) { return take(m_view.sortField, field); }
    bool setSortAscending(bool ascending) { return take(m_view.sortAscending, ascending); }
    bool setShowAll(bool showAll) { return take(m_view.showAll, showAll); }
    bool setSectionFilter(std::optional<Section> section) { return take(m_view.section, section); }
    bool setChannelFilter(std::optional<Channel> channel) { return take(m_view.channel, channel); }
    bool setPriorityFilter(std::optional<Priority> priority) { return take(m_view.priority, priority); }
    bool setFlaggedFilter(bool flagged) { return take(m_view.flagged, flagged); }
    bool setSelection(std::optional<QString> id) { return take(m_selection, std::move(id)); }

private:
    template<typename T, typename U>
    static bool take(T &field, U &&value)
    {
        if (field == value)
            return false;
        field = std::forward<U>(value);
        return true;
    }

    ListView m_view;
    std::optional<QString> m_selection;
};

} // namespace orvella

/*
 * Routes each change of the main list's choices through assign(), which compares, stores and only
 * then emits the field's own signal. A slot connected directly therefore reads the new value, and
 * setting the same value twice in a row notifies at most once.
 */
#include "store/listviewstate.h"

namespace orvella {

ListViewState::ListViewState(QObject *parent)
    : QObject(parent)
{
}

void ListViewState::setSearch(QString search)
{
    assign(m_view.search, std::move(search), &ListViewState::searchChanged);
}

void ListViewState::setSortField(SortField field)
{
    assign(m_view.sortField, field, &ListViewState::sortFieldChanged);
}

void ListViewState::setSortAscending(bool ascending)
{
    assign(m_view.sortAscending, ascending, &ListViewState::sortAscendingChanged);
}

void ListViewState::setShowAll(bool showAll)
{
    assign(m_view.showAll, showAll, &ListViewState::showAllChanged);
}

void ListViewState::setSectionFilter(std::optional<Section> section)
{
    assign(m_view.section, section, &ListViewState::sectionFilterChanged);
}

void ListViewState::setChannelFilter(std::optional<Channel> channel)
{
    assign(m_view.channel, channel, &ListViewState::channelFilterChanged);
}

void ListViewState::setPriorityFilter(std::optional<Priority> priority)
{
    assign(m_view.priority, priority, &ListViewState::priorityFilterChanged);
}

void ListViewState::setFlaggedFilter(bool flagged)
{
    assign(m_view.flagged, flagged, &ListViewState::flaggedFilterChanged);
}

void ListViewState::setSelection(std::optional<QString> id)
{
    assign(m_selection, std::move(id), &ListViewState::selectionChanged);
}

void ListViewState::clearFilters()
{
    // Each setter is silent when its field already holds the cleared value.
    setSectionFilter(std::nullopt);
    // The signals go out one by one, so a slot run directly by sectionFilterChanged still sees the
    // old channel, priority, flagged and search values; the view is fully cleared only once the
    // search is set.
    setChannelFilter(std::nullopt);
    setPriorityFilter(std::nullopt);
    setFlaggedFilter(false);
    setSearch(QString());
}

} // namespace orvella

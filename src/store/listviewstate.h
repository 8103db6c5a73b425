#pragma once

#include "model/wireenums.h"
#include "store/listqueries.h"
#include "store/sortfield.h"

#include <QObject>
#include <QString>

#include <optional>
#include <utility>

namespace orvella {

// What the screens chose for the main list: its search, sort and filters,
// and the item selected. Every field notifies only on a real change, so a
// screen redraws only when the choice it shows has moved.
class ListViewState : public QObject
{
    Q_OBJECT

public:
    explicit ListViewState(QObject *parent = nullptr);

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

    void setSearch(QString search);
    void setSortField(SortField field);
    void setSortAscending(bool ascending);
    void setShowAll(bool showAll);
    void setSectionFilter(std::optional<Section> section);
    void setChannelFilter(std::optional<Channel> channel);
    void setPriorityFilter(std::optional<Priority> priority);
    void setFlaggedFilter(bool flagged);
    void setSelection(std::optional<QString> id);

    bool isFiltered() const { return ListQueries::isFiltered(m_view); }
    bool isViewCustomised() const { return ListQueries::isViewCustomised(m_view); }
    bool isGrouped() const { return ListQueries::isGrouped(m_view); }
    // Clears the section, channel, priority and flagged filters and the search;
    // the today view and the sort stay.
    void clearFilters();

Q_SIGNALS:
    void searchChanged();
    void sortFieldChanged();
    void sortAscendingChanged();
    void showAllChanged();
    void sectionFilterChanged();
    void channelFilterChanged();
    void priorityFilterChanged();
    void flaggedFilterChanged();
    void selectionChanged();

private:
    template<typename T, typename U>
    void assign(T &field, U &&value, void (ListViewState::*changed)())
    {
        if (field == value)
            return;
        field = std::forward<U>(value);
        Q_EMIT(this->*changed)();
    }

    ListView m_view;
    std::optional<QString> m_selection;
};

} // namespace orvella

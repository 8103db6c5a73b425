#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QWidget;

namespace orvella {

class ListSnapshot;

// Tells a screen reader what a search found once the typing pauses: the
// filter line the list shows and how many items are under it, or
// "Nothing matches"; and, once the search is cleared, the list it brings
// back. A filter chosen from the filter menu, or cleared, is told the same
// way, as the list it leaves. The count on screen is in the chips, which a
// reader passes over as decoration.
class SearchResultNotice : public QObject
{
    Q_OBJECT

public:
    SearchResultNotice(ListSnapshot &snapshot, QWidget *near);

    // What would be said for the list as it stands; empty without a search.
    QString text() const;
    // What is said for the list once the search is gone: what the filters
    // still on leave of it, or all of it.
    QString listText() const;

private:
    QString menuFilters() const;
    bool listShown() const;
    void follow();
    void speak();

    ListSnapshot &m_snapshot;
    QPointer<QWidget> m_near;
    QTimer m_pause;
    QString m_said;
    bool m_searching = false;
    // The filter menu's choices as last told.
    QString m_menuFilters;
};

} // namespace orvella

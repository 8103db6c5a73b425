#pragma once

#include "kit/controls/keyboardlistview.h"

#include <QPointer>

class QScrollArea;

namespace orvella {

class SuggestionRowDelegate;

// The review's lines. Moving the current line leaves the keyboard on the
// list: left to Qt, a new task's title field would take it as its line
// became current, and the next Space would type into the title.
//
// The lines take their full height and scroll with the pane's one scroll
// area, so the list never scrolls on its own. Only the lines the scroll
// shows are measured: the others stand at the height of a line whose texts
// each take one line, so an update of thousands opens as fast as one of a
// few. A line found taller or shorter as it comes in sight is laid out
// again before it is drawn, and what the user was looking at stays where
// it was on screen.
class ReviewLineList : public KeyboardListView
{
public:
    using QListView::edit;
    explicit ReviewLineList(QWidget *parent);

    // The scroll that shows the lines, and the delegate that measures them.
    void measureIn(QScrollArea *scroller, SuggestionRowDelegate *rows);
    // Lays out again the lines in sight that were measured otherwise than
    // they stand, until none is left; what they are laid out by first.
    void measureShown();

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void doItemsLayout() override;
    void updateGeometries() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The part of the lines the scroll shows, in the viewport's coordinates.
    QRect shownPart() const;
    // One pass over the lines in sight; whether any was laid out again.
    bool measureShownOnce();

    QPointer<QScrollArea> m_scroller;
    QPointer<SuggestionRowDelegate> m_rows;
    bool m_measuring = false;
};

} // namespace orvella

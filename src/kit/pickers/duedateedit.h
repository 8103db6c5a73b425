#pragma once

#include "kit/pickers/onestopdateedit.h"

#include <QDate>

namespace orvella {

// The due-day field: one Tab stop, with the program's month grid to pick
// from. The grid is built the first time it opens: Qt's grid tells assistive
// technology it has focus on its first day as it is built, and a grid built
// with the field would have a screen reader announce a table every time a
// form or an editor appears.
class DueDateEdit : public OneStopDateEdit
{
    Q_OBJECT

public:
    explicit DueDateEdit(QWidget *parent = nullptr);

    // Whether the month grid has been built (it has been opened).
    bool hasCalendar() const { return m_calendarBuilt; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // Alt+Down and F4 open the month grid, as they open a drop-down.
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool onArrow(const QPoint &position) const;
    QPoint arrowCentre() const;

    bool m_calendarBuilt = false;
    // The field's day as the grid opened, for Escape to go back to.
    QDate m_beforeGrid;
};

} // namespace orvella

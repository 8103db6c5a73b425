#include "kit/pickers/duedateedit.h"

#include "kit/pickers/duecalendar.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace orvella {

DueDateEdit::DueDateEdit(QWidget *parent)
    : OneStopDateEdit(parent)
{
    setCalendarPopup(true);
}

bool DueDateEdit::onArrow(const QPoint &position) const
{
    // Where the field opens its grid, measured as the field itself measures it.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    return style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, position, this) ==
        QStyle::SC_ComboBoxArrow;
}

void DueDateEdit::mousePressEvent(QMouseEvent *event)
{
    // Qt opens the grid on a press on the arrow, building its own plain grid
    // if none is set: ours goes in first.
    if (!m_calendarBuilt && calendarPopup() && !isReadOnly() && event->button() == Qt::LeftButton &&
        onArrow(event->position().toPoint())) {
        m_calendarBuilt = true;
        setCalendarWidget(new DueCalendar(this));
    }
    OneStopDateEdit::mousePressEvent(event);
}

} // namespace orvella

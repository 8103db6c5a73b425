#include "kit/pickers/duedateedit.h"

#include "kit/pickers/duecalendar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace orvella {

DueDateEdit::DueDateEdit(QWidget *parent)
    : OneStopDateEdit(parent)
{
    setCalendarPopup(true);
}

namespace {

// The field as the style measures it for its grid's arrow.
QStyleOptionComboBox arrowOption(const QWidget &field)
{
    QStyleOptionComboBox option;
    option.initFrom(&field);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    return option;
}

} // namespace

bool DueDateEdit::onArrow(const QPoint &position) const
{
    // Where the field opens its grid, measured as the field itself measures it.
    const QStyleOptionComboBox option = arrowOption(*this);
    return style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, position, this) ==
        QStyle::SC_ComboBoxArrow;
}

QPoint DueDateEdit::arrowCentre() const
{
    const QStyleOptionComboBox option = arrowOption(*this);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this).center();
}

void DueDateEdit::keyPressEvent(QKeyEvent *event)
{
    const bool opens = (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) ||
        (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier);
    if (!opens || !calendarPopup() || isReadOnly()) {
        OneStopDateEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    // Qt opens the grid only on a press on its arrow, and keeps the day
    // being typed as it does: the key presses there.
    const QPoint arrow = arrowCentre();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    mousePressEvent(&press);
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

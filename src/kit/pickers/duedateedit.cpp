#include "kit/pickers/duedateedit.h"

#include "kit/controls/popupreading.h"
#include "kit/pickers/duecalendar.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

using namespace Qt::StringLiterals;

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
    const bool opens = calendarPopup() && !isReadOnly() && event->button() == Qt::LeftButton &&
        onArrow(event->position().toPoint());
    if (opens && !m_calendarBuilt) {
        m_calendarBuilt = true;
        auto *calendar = new DueCalendar(this);
        setCalendarWidget(calendar);
        readPopupWithinItsParent(calendar->window());
        calendar->installEventFilter(this);
        if (auto *grid = calendar->findChild<QAbstractItemView *>(u"qt_calendar_calendarview"_s))
            grid->installEventFilter(this);
    }
    if (opens)
        m_beforeGrid = date();
    OneStopDateEdit::mousePressEvent(event);
    // Qt hands the opened grid the keyboard only if the grid kept it from its
    // last opening; putting the field's pane out of use takes it away.
    QCalendarWidget *calendar = opens ? calendarWidget() : nullptr;
    if (calendar && calendar->isVisible() && !calendar->window()->focusWidget())
        calendar->setFocus(Qt::PopupFocusReason);
}

bool DueDateEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The field follows the grid's day as the arrows move it. Escape leaves
    // the day the field had before the grid opened; Return and Space keep
    // the one reached.
    QCalendarWidget *calendar = calendarWidget();
    if (event->type() != QEvent::KeyPress || !calendar || !calendar->isVisible())
        return OneStopDateEdit::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool escape = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
    const bool space = key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier;
    if (!escape && !space)
        return OneStopDateEdit::eventFilter(watched, event);
    calendar->window()->close();
    if (escape && m_beforeGrid.isValid())
        setDate(m_beforeGrid);
    return true;
}

} // namespace orvella

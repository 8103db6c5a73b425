#include "kit/controls/fieldfocusfirst.h"

#include "kit/controls/applicationfilter.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

namespace orvella {

FieldFocusFirst::FieldFocusFirst(QObject *parent)
    : QObject(parent)
{
}

void FieldFocusFirst::watch(QObject *application)
{
    installApplicationFilterOnce<FieldFocusFirst>(application, [](QObject *parent) { return new FieldFocusFirst(parent); });
}

bool FieldFocusFirst::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    // The field's own handling, held back a turn: given it now, unless the
    // keyboard has moved on meanwhile.
    if (m_held.removeOne(widget))
        return QApplication::focusWidget() != widget;
    if (!QAccessible::isActive() || QApplication::focusWidget() != widget)
        return QObject::eventFilter(watched, event);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    const bool field = accessible && accessible->textInterface() &&
        (accessible->role() == QAccessible::EditableText || accessible->role() == QAccessible::SpinBox);
    if (!field)
        return QObject::eventFilter(watched, event);
    // Qt tells the focus as soon as this event is handled; the field moves
    // its caret and selects its text as it handles the event, so it handles
    // a copy after the focus is told. (Telling the focus here as well does
    // not do: a reader drops the first of two alike and keeps the late one.)
    m_held.removeAll(nullptr);
    m_held.append(widget);
    QCoreApplication::postEvent(widget,
                                new QFocusEvent(QEvent::FocusIn, static_cast<QFocusEvent *>(event)->reason()));
    return true;
}

} // namespace orvella

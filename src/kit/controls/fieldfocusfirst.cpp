#include "kit/controls/fieldfocusfirst.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace orvella {

FieldFocusFirst::FieldFocusFirst(QObject *parent)
    : QObject(parent)
{
}

void FieldFocusFirst::watch(QObject *application)
{
    if (!application || application->findChild<FieldFocusFirst *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application->installEventFilter(new FieldFocusFirst(application));
}

bool FieldFocusFirst::eventFilter(QObject *watched, QEvent *event)
{
    // Seen before the field's own handling of the focus, which moves its caret.
    if (event->type() != QEvent::FocusIn || !QAccessible::isActive() || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    if (QApplication::focusWidget() != widget)
        return QObject::eventFilter(watched, event);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    const bool field = accessible && accessible->textInterface() &&
        (accessible->role() == QAccessible::EditableText || accessible->role() == QAccessible::SpinBox);
    if (field) {
        // Qt tells the focus again once the field has it; a reader hears it once.
        QAccessibleEvent focus(widget, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvella

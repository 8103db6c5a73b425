#include "kit/controls/keyboardlistview.h"

#include <QAccessible>

namespace orvella {

void KeyboardListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Past QListView's own, which reports focus with or without the keyboard;
    // it does nothing else.
    QAbstractItemView::currentChanged(current, previous);
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(current.row());
        QAccessible::updateAccessibility(&focus);
    }
}

void KeyboardListView::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    // Back from a menu, the row is told once as the window has the keyboard
    // again (PopupFocus): told twice, a reader takes the second telling for
    // a repeat of the first and says neither.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    // Told after Qt tells of the list itself; a list that had its current
    // row before it had the keyboard tells nothing of it otherwise.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QModelIndex current = currentIndex();
            if (QAccessible::isActive() && hasFocus() && current.isValid()) {
                QAccessibleEvent focus(this, QAccessible::Focus);
                focus.setChild(current.row());
                QAccessible::updateAccessibility(&focus);
            }
        },
        Qt::QueuedConnection);
}

} // namespace orvella

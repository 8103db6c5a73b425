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

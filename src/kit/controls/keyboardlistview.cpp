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

} // namespace orvella

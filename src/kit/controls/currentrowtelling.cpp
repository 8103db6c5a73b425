/*
 * Queues one focus event for the view's current row, so it goes out from the event loop after the
 * caller's own focus handling has returned.
 */
#include "kit/controls/currentrowtelling.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QPointer>

namespace orvella {

void tellCurrentRowOnceFocused(QAbstractItemView *view)
{
    QMetaObject::invokeMethod(
        view,
        [view = QPointer<QAbstractItemView>(view)] {
            // By this turn the view may be deleted or have lost the keyboard; then nothing is
            // told.
            if (!view || !QAccessible::isActive() || !view->hasFocus())
                return;
            const QModelIndex current = view->currentIndex();
            if (!current.isValid())
                return;
            QAccessibleEvent focus(view.data(), QAccessible::Focus);
            focus.setChild(current.row());
            QAccessible::updateAccessibility(&focus);
        },
        Qt::QueuedConnection);
}

} // namespace orvella

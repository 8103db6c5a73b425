#include "kit/controls/keyboardlistview.h"

#include "kit/controls/currentrowtelling.h"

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
    // A list that had its current row before it had the keyboard tells
    // nothing of it otherwise.
    tellCurrentRowOnceFocused(this);
}

QModelIndex KeyboardListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Qt's list goes to the very first or last row, and a row that takes no
    // keyboard (a section's header) leaves the key doing nothing.
    if ((cursorAction != MoveHome && cursorAction != MoveEnd) || !model())
        return QListView::moveCursor(cursorAction, modifiers);
    const int rows = model()->rowCount(rootIndex());
    const bool fromTop = cursorAction == MoveHome;
    for (int step = 0; step < rows; ++step) {
        const QModelIndex index = model()->index(fromTop ? step : rows - 1 - step, modelColumn(), rootIndex());
        if (!isRowHidden(index.row()) && (model()->flags(index) & Qt::ItemIsEnabled))
            return index;
    }
    return {};
}

} // namespace orvella

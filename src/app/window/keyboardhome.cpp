#include "app/window/keyboardhome.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>

namespace orvella {

void sendKeyboardToList(QAbstractItemView *list)
{
    if (!list || !list->isVisibleTo(list->window()) || !list->isEnabled())
        return;
    // The keyboard comes to a row; it chooses none. Selecting the row would
    // take the list's choice away from a task whose unsaved edit keeps it
    // chosen while the rows are rebuilt, or hidden, and drop that edit.
    if (!list->currentIndex().isValid() && list->model() && list->model()->rowCount() > 0) {
        const QModelIndex first = list->model()->index(0, 0);
        if (list->model()->flags(first) & Qt::ItemIsEnabled)
            list->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    }
    list->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    list->setFocus(Qt::OtherFocusReason);
    list->viewport()->update();
}

void keepKeyboardHome(QWidget *window, QAbstractItemView *list, QWidget *skipped)
{
    // Held as a plain widget: focus also changes while the list itself is
    // being destroyed, when it is no longer a list view.
    const QPointer<QWidget> home(list);
    const QPointer<QWidget> left(skipped);
    QObject::connect(qApp, &QApplication::focusChanged, window, [window, home, left](QWidget *old, QWidget *now) {
        if (!old || !home || old == home.data() || old->window() != window || (left && left->isAncestorOf(old)))
            return;
        // Gone to another window (a dialog, a menu) or with the window itself: not ours to move.
        if (now ? now->window() != window : QApplication::activeWindow() != window)
            return;
        // Moved on by the user (Tab, a click), it stays where it went.
        if (old->isEnabled() && old->isVisibleTo(window))
            return;
        sendKeyboardToList(qobject_cast<QAbstractItemView *>(home.data()));
    });
}

} // namespace orvella

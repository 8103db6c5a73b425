#include "kit/controls/popupfocus.h"

#include "kit/controls/applicationfilter.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace orvella {

namespace {

bool isActiveWindow(const QWindow *window)
{
    const QWidget *active = QApplication::activeWindow();
    return active && active->windowHandle() == window;
}

// Says which control has the keyboard, as Qt does when the keyboard moves
// to it: a list by its current row.
void tellFocus()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !QAccessible::isActive())
        return;
    QAccessibleEvent told(focus, QAccessible::Focus);
    if (const auto *view = qobject_cast<const QAbstractItemView *>(focus); view && view->currentIndex().isValid())
        told.setChild(view->currentIndex().row());
    QAccessible::updateAccessibility(&told);
}

// A submenu closed by key (Left, Escape) gives the keyboard back to the
// entry of the menu below that opened it, which Qt does not tell again: a
// reader would stay on the entry of the menu that went.
void tellEntryBelow(const QMenu *closed)
{
    auto *below = qobject_cast<QMenu *>(closed->parentWidget());
    if (!below)
        return;
    QMetaObject::invokeMethod(
        below,
        [below = QPointer<QMenu>(below), opener = QPointer<QAction>(closed->menuAction())] {
            if (!below || !opener || QApplication::activePopupWidget() != below ||
                below->activeAction() != opener || !QAccessible::isActive())
                return;
            QAccessibleEvent told(below.data(), QAccessible::Focus);
            told.setChild(int(below->actions().indexOf(opener.data())));
            QAccessible::updateAccessibility(&told);
        },
        Qt::QueuedConnection);
}

} // namespace

PopupFocus::PopupFocus(QObject *parent)
    : QObject(parent)
{
}

void PopupFocus::watch(QObject *application)
{
    installApplicationFilterOnce<PopupFocus>(application, [](QObject *parent) { return new PopupFocus(parent); });
}

bool PopupFocus::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Hide && watched->isWidgetType()) {
        if (const auto *closed = qobject_cast<const QMenu *>(watched))
            tellEntryBelow(closed);
        return QObject::eventFilter(watched, event);
    }
    if ((type != QEvent::FocusOut && type != QEvent::FocusIn) || !event->spontaneous() || !watched->isWindowType())
        return QObject::eventFilter(watched, event);
    auto *window = static_cast<QWindow *>(watched);
    QWidget *popup = QApplication::activePopupWidget();
    if (type == QEvent::FocusOut && popup && isActiveWindow(window)) {
        m_lent = window;
        // A popup that took the keyboard itself (a month grid, a list) gives
        // it back as Qt tells: told again, a reader takes the second telling
        // for a repeat and says nothing. A menu leaves it where it was.
        const QWidget *focus = QApplication::focusWidget();
        m_toldByQt = focus && (focus == popup || popup->isAncestorOf(focus));
        return true;
    }
    if (type == QEvent::FocusIn && m_lent == window) {
        // Moving from one menu of a menu bar to the next, the window has the
        // keyboard back for a moment only after the next menu is up: the
        // entry that menu starts on stays the last thing told.
        if (QApplication::activePopupWidget() && isActiveWindow(window))
            return true;
        m_lent.clear();
        if (isActiveWindow(window)) {
            if (!m_toldByQt)
                tellFocus();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvella

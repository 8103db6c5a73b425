#include "kit/controls/popupfocus.h"

#include "kit/controls/applicationfilter.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QEvent>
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

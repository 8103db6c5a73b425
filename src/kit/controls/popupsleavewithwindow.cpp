#include "kit/controls/popupsleavewithwindow.h"

#include "kit/controls/applicationfilter.h"

#include <QApplication>
#include <QEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QWidget>

namespace orvella {

namespace {

// The window a popup hangs from, past the popups that opened it (a submenu
// hangs from its menu); none for a popup of no window (the tray's menu).
QWidget *windowUnderPopup(QWidget *popup)
{
    QWidget *under = popup->parentWidget();
    while (under && under->window()->windowType() == Qt::Popup)
        under = under->window()->parentWidget();
    return under ? under->window() : nullptr;
}

} // namespace

PopupsLeaveWithWindow::PopupsLeaveWithWindow(QObject *parent)
    : QObject(parent)
{
}

void PopupsLeaveWithWindow::watch(QObject *application)
{
    installApplicationFilterOnce<PopupsLeaveWithWindow>(
        application, [](QObject *parent) { return new PopupsLeaveWithWindow(parent); });
}

bool PopupsLeaveWithWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Move && type != QEvent::Resize) || !watched->isWidgetType() ||
        !QApplication::activePopupWidget())
        return QObject::eventFilter(watched, event);
    auto *window = static_cast<QWidget *>(watched);
    if (!window->isWindow() || window->windowType() == Qt::Popup || !window->isVisible())
        return QObject::eventFilter(watched, event);
    const bool changed = type == QEvent::Move
        ? static_cast<QMoveEvent *>(event)->pos() != static_cast<QMoveEvent *>(event)->oldPos()
        : static_cast<QResizeEvent *>(event)->size() != static_cast<QResizeEvent *>(event)->oldSize();
    if (!changed)
        return QObject::eventFilter(watched, event);
    // From the top down: a submenu before the menu that opened it.
    while (QWidget *popup = QApplication::activePopupWidget()) {
        if (windowUnderPopup(popup) != window)
            break;
        popup->close();
        if (QApplication::activePopupWidget() == popup)
            break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvella

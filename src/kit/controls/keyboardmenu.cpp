#include "kit/controls/keyboardmenu.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPoint>
#include <QWidget>

namespace orvella {

void popUpMenu(QMenu *menu, const QPoint &at, bool byKeyboard)
{
    menu->popup(at);
    if (!byKeyboard)
        return;
    for (QAction *entry : menu->actions())
        if (entry->isVisible() && entry->isEnabled() && !entry->isSeparator() && !entry->menu()) {
            menu->setActiveAction(entry);
            return;
        }
}

MenuKeys::MenuKeys(QObject *parent)
    : QObject(parent)
{
}

void MenuKeys::watch(QObject *application)
{
    if (!application || application->findChild<MenuKeys *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application->installEventFilter(new MenuKeys(application));
}

bool MenuKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier || key->isAutoRepeat())
        return QObject::eventFilter(watched, event);
    // The key comes here once for each widget it passes on its way up from
    // the one with the keyboard; at the window no widget has taken it.
    auto *window = static_cast<QWidget *>(watched);
    QWidget *focus = QApplication::focusWidget();
    if (!window->isWindow() || !focus || focus->window() != window || QApplication::activePopupWidget())
        return QObject::eventFilter(watched, event);
    // Where the menu key's menu opens: at the caret, else the widget's middle.
    QPoint at = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    if (!focus->rect().contains(at))
        at = focus->rect().center();
    QContextMenuEvent asked(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at), key->modifiers());
    QApplication::sendEvent(focus, &asked);
    return true;
}

} // namespace orvella

#pragma once

#include <QObject>

class QAbstractButton;
class QMenu;
class QPoint;

namespace orvella {

// Pops `menu` up at `at` (global). Opened by key (the menu key, Shift+F10,
// Space on a menu button), it starts on its first entry that can be chosen,
// as the desktop's menus do: the keyboard is on an entry and a screen
// reader says it, where a menu with no entry current is shown in silence
// until an arrow is pressed. With no entry to choose, it starts on its
// first all the same, said as unavailable.
void popUpMenu(QMenu *menu, const QPoint &at, bool byKeyboard);

// Makes `button` open `menu` under itself when pressed, by popUpMenu: a key
// that presses it starts the menu on its first entry. (A button given the
// menu by QToolButton::setMenu runs it in a loop of its own with no entry
// current, so a screen reader says nothing until an arrow is pressed.)
void opensMenu(QAbstractButton *button, QMenu *menu);

// Shift+F10 asks whatever has the keyboard for its menu, as the menu key
// does, wherever no widget takes the key for itself: a text field opens its
// edit menu, a list its row's.
class MenuKeys : public QObject
{
    Q_OBJECT

public:
    // Watches every widget of the application from now on; once is enough.
    static void watch(QObject *application);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MenuKeys(QObject *parent);
};

} // namespace orvella

#pragma once

class QMenu;
class QPoint;

namespace orvella {

// Pops `menu` up at `at` (global). Opened by key (the menu key, Shift+F10),
// it starts on its first entry that can be chosen, as the desktop's menus
// do: the keyboard is on an entry and a screen reader says it, where a menu
// with no entry current is shown in silence until an arrow is pressed.
void popUpMenu(QMenu *menu, const QPoint &at, bool byKeyboard);

} // namespace orvella

#include "kit/controls/keyboardmenu.h"

#include <QAction>
#include <QMenu>
#include <QPoint>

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

} // namespace orvella

#include "kit/controls/caretelsewhere.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>

namespace orvella {

bool movesACaretAwayFromTheKeyboard(QAccessibleEvent *event)
{
    const QAccessible::Event type = event->type();
    if (type != QAccessible::TextCaretMoved && type != QAccessible::TextSelectionChanged)
        return false;
    auto *field = qobject_cast<QWidget *>(event->object());
    if (!field)
        return false;
    const QWidget *keyboard = QApplication::focusWidget();
    if (!keyboard)
        return true;
    // A spin box's line and the box stand for one another, either way round.
    return field != keyboard && field->focusProxy() != keyboard && keyboard->focusProxy() != field &&
        !field->isAncestorOf(keyboard) && !keyboard->isAncestorOf(field);
}

} // namespace orvella

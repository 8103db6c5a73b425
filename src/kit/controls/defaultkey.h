#pragma once

#include <QKeyEvent>

namespace orvella {

// Return, or Enter on the keypad, with no modifier held: the key that presses
// a form's default button once no control has used it for itself.
inline bool isDefaultKey(const QKeyEvent &event)
{
    const bool returnKey = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    return returnKey && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace orvella

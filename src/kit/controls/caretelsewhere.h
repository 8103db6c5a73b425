#pragma once

class QAccessibleEvent;

namespace orvella {

// Whether `event` tells of a text field's caret or selection moving while
// the keyboard is elsewhere, as the program fills the field in. Such a move
// tells a reader nothing; told, a reader on this desktop that comes to it
// once the keyboard has reached the field takes it for the keyboard's
// arrival, says the field's text, and passes over the arrival itself, so
// the field's name is never said.
bool movesACaretAwayFromTheKeyboard(QAccessibleEvent *event);

} // namespace orvella

#pragma once

class QWidget;

namespace orvella {

// Marks `field` (a text field drawn without a frame of its own, or with one
// too faint to tell) while it has the keyboard: a 2-px accent line along its
// foot, as the other controls' 2-px ring. The caret alone is too small a sign
// of where typing goes. The mark is a child of the field and goes with it.
void markFieldFocus(QWidget *field);

} // namespace orvella

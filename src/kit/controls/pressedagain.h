#pragma once

class QString;
class QWidget;

namespace orvella {

// Has screen readers hear `name`, what a press turns `control` into (a copy
// button's "Copied"), when the control reads by it already. A press that
// renames the control the keyboard is on is heard as the name changes; a
// second press changes nothing and would pass unheard, though it did its
// work again. Called as the press is handled, before the control is named.
void sayPressedAgain(QWidget *control, const QString &name);

} // namespace orvella

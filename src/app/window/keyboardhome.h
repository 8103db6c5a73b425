#pragma once

#include <QPointer>

class QAbstractItemView;
class QWidget;

namespace orvella {

// When the control that has the keyboard goes away under it (the undo toast
// leaves, a button turns busy, a row of controls is hidden), Qt hands the
// keyboard to the next control in the window's chain: often a text field,
// unseen, where the next key types. In `window` the keyboard goes to `list`
// instead, on its current row, and the window draws where it is. Controls
// inside `skipped` are left to it (the detail column keeps its own rule).
void keepKeyboardHome(QWidget *window, QAbstractItemView *list, QWidget *skipped);

// Puts the keyboard on `list`'s current row (its first row when none is
// current) and has the window draw it, as after a Tab.
void sendKeyboardToList(QAbstractItemView *list);

} // namespace orvella

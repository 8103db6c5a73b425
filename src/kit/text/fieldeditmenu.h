#pragma once

// A text field's edit menu, made as Qt makes its own, with one difference:
// Qt reads the whole clipboard only to tell whether Paste may be chosen, so
// this menu is told instead, and its Paste does what it is given.

#include <functional>

class QMenu;
class QWidget;

namespace orvella::FieldEditMenu {

// The menu of an editable line edit, plain or rich text edit (Undo, Redo,
// Cut, Copy, Paste, Delete, Select All), or spin box (a date picker: the same
// and its steps); null for any other widget. Paste is enabled by `canPaste`
// and calls `paste`. The menu is a child of the field (of a spin box's line
// edit).
QMenu *create(QWidget &field, bool canPaste, std::function<void()> paste);

} // namespace orvella::FieldEditMenu

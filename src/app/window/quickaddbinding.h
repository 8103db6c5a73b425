#pragma once

namespace orvella {

class MainWindowState;
class QuickAddRow;

// Keeps the window's record of the quick-add row in step with the row: the
// blank new-task form starts from the row's title and priority as typed; the
// row's full-form command opens the column on the form; and once the form
// has added its item the row's title empties and its priority goes back to
// medium, as after an add of its own.
void bindQuickAdd(QuickAddRow &row, MainWindowState &state);

} // namespace orvella

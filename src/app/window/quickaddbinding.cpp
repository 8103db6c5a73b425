#include "app/window/quickaddbinding.h"

#include "app/window/list/quickaddrow.h"
#include "app/window/mainwindowstate.h"

#include <QLineEdit>

namespace orvella {

void bindQuickAdd(QuickAddRow &row, MainWindowState &state)
{
    state.setNewTitle(row.titleField()->text());
    state.setNewPriority(row.priority());
    QObject::connect(row.titleField(), &QLineEdit::textChanged, &state, &MainWindowState::setNewTitle);
    QObject::connect(&row, &QuickAddRow::priorityChanged, &state, &MainWindowState::setNewPriority);
    QObject::connect(&row, &QuickAddRow::fullFormRequested, &state, [&state](const QuickAddSeed &seed) {
        state.setNewTitle(seed.title);
        state.setNewPriority(seed.priority);
        state.setPaneOpen(true);
        state.setDraftOpen(true);
    });
    // The row's own edits reach the state at once, so an empty title with a
    // row that differs (its text, or only its priority when no title was
    // typed) can only be the form's reset after it added its item.
    QObject::connect(&state, &MainWindowState::quickAddChanged, &row, [&row, &state] {
        if (state.newTitle().isEmpty() &&
            (!row.titleField()->text().isEmpty() || row.priority() != state.newPriority()))
            row.formAdded();
    });
}

} // namespace orvella

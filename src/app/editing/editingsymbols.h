#pragma once

// The few symbols of the review and rules panes that the kit's icon table
// does not hold, drawn as strokes so they need no icon theme.

#include <QColor>
#include <QIcon>

namespace orvella {

enum class EditingSymbol {
    QuestionmarkCircle, // the review's help button
    ChevronLeft, // "Back to your updates"
    FilterCircle, // the empty rules list
};

// The symbol in `colour`, `side` logical pixels square, sharp at twice that.
QIcon editingSymbol(EditingSymbol symbol, int side, const QColor &colour);

} // namespace orvella

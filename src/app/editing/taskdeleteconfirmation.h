#pragma once

class QWidget;

namespace orvella {

class AlertDialog;

// The question asked before a task is deleted, over `parent`'s window: "Keep"
// is its default, so Return as it opens deletes nothing. Its Delete button is
// named "confirmDelete"; the caller connects it and opens the dialog. The
// dialog deletes itself once closed.
AlertDialog *taskDeleteConfirmation(QWidget *parent);

} // namespace orvella

/*
 * Builds the question with its two answers and returns it unopened; the object names are how a
 * caller finds the buttons to connect.
 */
#include "app/editing/taskdeleteconfirmation.h"

#include "app/context/alertdialog.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace orvella {

AlertDialog *taskDeleteConfirmation(QWidget *parent)
{
    auto *box = new AlertDialog(u"Delete this task?"_s, parent);
    // Closing frees the box, so a pointer kept beyond that belongs in a QPointer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setMessage(
        u"It stays in your history so your AI agent won't suggest it again, but it leaves the list."_s);
    QPushButton *remove = box->addAnswer(u"Delete"_s, QDialogButtonBox::DestructiveRole);
    remove->setObjectName(u"confirmDelete"_s);
    QPushButton *keep = box->addAnswer(u"Keep"_s, QDialogButtonBox::RejectRole);
    keep->setObjectName(u"keep"_s);
    keep->setDefault(true);
    return box;
}

} // namespace orvella

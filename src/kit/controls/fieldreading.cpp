#include "kit/controls/fieldreading.h"

#include "kit/controls/announcer.h"

#include <QAccessible>
#include <QString>
#include <QWidget>

namespace orvella {

void sayWhatTheFieldHolds(QWidget *field)
{
    if (!field || !QAccessible::isActive())
        return;
    QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(field);
    if (!reading || (reading->role() != QAccessible::EditableText && reading->role() != QAccessible::SpinBox))
        return;
    // A spin box (a date field) reads as its value's words; a text field,
    // all its text, as a reader reads it line by line.
    QString held = reading->text(QAccessible::Value);
    if (QAccessibleTextInterface *text = reading->textInterface();
        text && reading->role() != QAccessible::SpinBox)
        held = text->text(0, text->characterCount());
    announceText(field, held.trimmed());
}

} // namespace orvella

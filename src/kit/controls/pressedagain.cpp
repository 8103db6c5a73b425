#include "kit/controls/pressedagain.h"

#include "kit/controls/announcer.h"

#include <QAccessible>
#include <QApplication>
#include <QString>
#include <QWidget>

namespace orvella {

void sayPressedAgain(QWidget *control, const QString &name)
{
    // As a rename is heard: only on the control the keyboard is on.
    if (!control || control != QApplication::focusWidget() || !QAccessible::isActive())
        return;
    QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(control);
    if (reading && reading->text(QAccessible::Name) == name)
        announceText(control, name);
}

} // namespace orvella

#pragma once

#include <QAccessible>

class QWidget;

namespace orvella {

// Lets assistive technology see a painted widget that acts as a button as a
// button: its accessible name read as the button's, and a press from the
// reader invoking `pressMethod` (a signal or slot taking no arguments).
void exposeAsButton(QWidget *widget, const char *pressMethod);

// Lets assistive technology see a plain top-level widget as the window it is
// (a window, a dialog), named by its title; Qt's reading of a bare widget
// gives no role a reader announces as a window. A popup so marked (a
// popover) is one of the application's windows while it shows, where Qt
// leaves popups out of the tree a reader walks.
void exposeAsWindow(QWidget *window, QAccessible::Role role = QAccessible::Window);

} // namespace orvella

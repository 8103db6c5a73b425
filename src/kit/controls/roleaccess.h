#pragma once

#include <QAccessible>

class QAbstractButton;
class QObject;
class QString;
class QWidget;

namespace orvella {

// Lets assistive technology see a painted widget that acts as a button as a
// button: its accessible name read as the button's, and a press from the
// reader invoking `pressMethod` (a signal or slot taking no arguments).
void exposeAsButton(QWidget *widget, const char *pressMethod);

// Lets assistive technology read a checkable button that is one of a few
// exclusive choices (a half of a two-way picker) as a radio button, named by
// its text and checked while chosen; a press from the reader clicks it.
void exposeAsChoice(QAbstractButton *button);

// Lets assistive technology read a plain widget that holds a few choices as
// their group, named by its accessible name.
void exposeAsGroup(QWidget *group);

// Lets assistive technology read a pane full of explaining text (notes
// under its lists) as a form named by its accessible name: a reader coming
// into a group or panel reads every line of text in it that belongs to no
// control before the control itself, where a form is said by its name alone.
void exposeAsForm(QWidget *pane);

// Lets assistive technology pass over a widget that only holds others in
// turn (a stack of pages) as an unnamed pane: Qt reads a stack as a
// "layered pane", which a reader says on every move of the keyboard into it.
void exposeAsPlainPane(QWidget *holder);

// Lets assistive technology read a page shown in place of a screen (a help
// page with its way back) as a pane named `name`: a reader entering it, as
// the keyboard comes to a control there, says the name and reads the text
// shown in it. Qt reads a bare widget as a filler, which a reader passes over.
void exposeAsNamedPane(QWidget *page, const QString &name);

// Lets assistive technology see a plain top-level widget as the window it is
// (a window, a dialog), named by its title; Qt's reading of a bare widget
// gives no role a reader announces as a window. A popup so marked (a
// popover) is one of the application's windows while it shows, where Qt
// leaves popups out of the tree a reader walks.
void exposeAsWindow(QWidget *window, QAccessible::Role role = QAccessible::Window);

// Drops the reading Qt has made of `object` for assistive technology, if it
// made one, so the next question makes it anew: a widget's setters (its
// text, its name) make Qt's own reading as they tell a running reader, and
// that one stays, whatever is marked on the widget afterwards.
void remakeReading(QObject *object);

} // namespace orvella

#pragma once

class QWidget;

namespace orvella {

// Marks what heads a side pane (its title, a link to the web, a help
// button): it says what the pane is, not where the user works in it. A pane
// asked for puts the keyboard on its first control past its heading.
void markPaneHeading(QWidget *heading);

// Whether `widget` is, or sits in, a heading marked inside `pane`.
bool inPaneHeading(const QWidget *widget, const QWidget *pane);

} // namespace orvella

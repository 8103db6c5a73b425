#pragma once

// The one way a screen shows text that came from outside the program (the
// service, the agent, other people): plain text, never markup, cut to a
// length a label lays out at once, without control characters, direction
// overrides or the spaces that would indent it, and for one-line places
// (titles, rows) without line breaks.

#include <QString>

class QLabel;
class QMessageBox;
class QWidget;

namespace orvella {

enum class TextPlace {
    Lines, // may wrap over several lines
    OneLine, // a title, a row, a button
};

// In characters as the user sees them; beyond what any reply keeps of a
// single text, so only text built from several of them is ever cut here.
inline constexpr qsizetype shownTextLimit = 4000;

// `text` as it may be shown in `place`.
QString shownText(const QString &text, TextPlace place);

// Sets `label` to plain text and shows `text` in it.
void showOutsideText(QLabel &label, const QString &text, TextPlace place = TextPlace::Lines);

void setOutsideWindowTitle(QWidget &window, const QString &title);

// A message box's two texts. Qt keeps the informative label rich text
// whatever the box's text format, and lets both labels open links: all of
// that is turned off.
void setOutsideMessage(QMessageBox &box, const QString &text, const QString &informative);

} // namespace orvella

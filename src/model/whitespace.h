#pragma once

#include <QString>

namespace orvella::Whitespace {

// True for a tab and for every space character (the Unicode space
// separators, the no-break space among them); false for line breaks.
bool isHorizontal(char32_t c);

// The text without horizontal white space at either end; line breaks stay.
QString trimmedHorizontally(const QString &text);

// True for horizontal white space and for every line break: line feed,
// vertical tab, form feed, carriage return, next line and the Unicode line
// and paragraph separators.
bool isSpaceOrLineBreak(char32_t c);

// The text without white space or line breaks at either end.
QString trimmedWithLineBreaks(const QString &text);

} // namespace orvella::Whitespace

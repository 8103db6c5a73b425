#pragma once

#include <QString>

namespace orvella::Whitespace {

// True for a tab and for every space character (the Unicode space
// separators, the no-break space among them); false for line breaks.
bool isHorizontal(char32_t c);

// The text without horizontal white space at either end; line breaks stay.
QString trimmedHorizontally(const QString &text);

} // namespace orvella::Whitespace

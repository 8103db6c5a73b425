#pragma once

class QPlainTextEdit;
class QTextEdit;

namespace orvella {

// Has screen readers read a wrapped field's text by its paragraphs rather
// than by the lines it happens to wrap into: a title that wraps is one line
// to the user, and a reader entering it would otherwise say only the part
// on its first (or last) screen line. Call it as the field is made.
void readWrappedLinesWhole(QPlainTextEdit *field);
void readWrappedLinesWhole(QTextEdit *field);

} // namespace orvella

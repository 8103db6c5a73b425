#pragma once

// How much of a text from the service (or the agent, or other people) the
// program keeps, and how it is made fit for a single line. Texts are cut once,
// as they are read, so no screen ever lays out megabytes of someone else's
// words.

#include <QByteArray>
#include <QString>

namespace orvella::ServiceText {

// In characters as the user sees them.
inline constexpr qsizetype nameLimit = 200; // people, tokens, devices
inline constexpr qsizetype sentenceLimit = 1000; // refusals, reasons, share notes
inline constexpr qsizetype paragraphLimit = 2000; // briefing texts
// Any text field of any record: far beyond what anyone types into one (the
// service takes 200 characters for a title), yet a record of megabytes is
// never kept, laid out or saved.
inline constexpr qsizetype fieldLimit = 64 * 1024;
// In bytes: the part of an error reply's body worth showing.
inline constexpr qsizetype errorBodyBytes = 2048;

// The first `limit` characters and an ellipsis when there were more; never
// splits a character. Only the start of a long text is read.
QString capped(const QString &text, qsizetype limit);

// The start of an error reply's body as text: whole characters within its
// first errorBodyBytes bytes, an ellipsis when there was more; empty when the
// body is not UTF-8.
QString errorBody(const QByteArray &body);

// The text for a one-line place: each line break (CR LF counting as one) and
// tab becomes a space; other control characters and the characters that
// embed, override, isolate or mark a direction go, so a name cannot turn the
// rest of a title around or spill onto a second line. Spaces that open or
// end it go too: a row is never drawn indented.
QString oneLine(const QString &text);

// The same for a place that wraps, such as a note: line breaks stay (a CR LF
// or a lone CR becomes one line feed), tabs become spaces, and the other
// control and direction characters go.
QString severalLines(const QString &text);

// In characters: what a one-line place is given of a text the service keeps
// at any length. A few times what the user may type into any field, so
// nothing typed by hand is cut, and a row never lays out more than this.
inline constexpr qsizetype lineLimit = 800;

// The start of `text` made fit for a one-line place (capped, then oneLine):
// only the first lineLimit characters are ever read.
QString shownLine(const QString &text, qsizetype limit = lineLimit);

// How an error text quotes a value the service sent: a short one-line excerpt.
QString quoted(const QString &value);

} // namespace orvella::ServiceText

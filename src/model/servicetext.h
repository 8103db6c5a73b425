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
// embed, override or isolate a direction go, so a name cannot turn the rest
// of a title around or spill onto a second line.
QString oneLine(const QString &text);

} // namespace orvella::ServiceText

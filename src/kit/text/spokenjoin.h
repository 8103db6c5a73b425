#pragma once

#include <QString>

namespace orvella {

// Whether `text` already ends its sentence for a reader.
inline bool endsSentence(const QString &text)
{
    return !text.isEmpty() && QStringView(u".!?…:;").contains(text.back());
}

// Two shown lines read as one: "first, second", or "first. second" kept as
// it is where the first line ends its own sentence, so a reader hears no
// stop followed by a comma.
inline QString joinSpoken(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return first + second;
    return first + (endsSentence(first) ? QStringLiteral(" ") : QStringLiteral(", ")) + second;
}

// A heading and the text under it read as one: "first. second", the stop
// added only where the first does not end its own sentence.
inline QString joinSentences(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return first + second;
    return first + (endsSentence(first) ? QStringLiteral(" ") : QStringLiteral(". ")) + second;
}

} // namespace orvella

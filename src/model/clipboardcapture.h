#pragma once

#include <QString>

#include <optional>

namespace orvella {

// Copied text split into a task's title and note without any service: the
// first line is the title, the rest the note. An over-long first line is cut
// at a word where it can be and its tail leads the note.
namespace ClipboardCapture {

inline constexpr qsizetype titleMax = 200;
inline constexpr qsizetype noteMax = 2000;
// An over-long first line is cut at its last space among these positions.
inline constexpr qsizetype cutWindowStart = 100;

struct Draft
{
    QString title; // never empty, at most titleMax characters
    std::optional<QString> note; // never empty, at most noteMax characters

    friend bool operator==(const Draft &, const Draft &) = default;
};

// None when the text is only white space and line breaks. Reads no more of
// a long text than the title and the note keep.
std::optional<Draft> draft(const QString &text);

} // namespace ClipboardCapture

} // namespace orvella

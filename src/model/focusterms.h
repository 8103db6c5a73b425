#pragma once

// Focus terms: the short names of people and projects the daily briefing
// weighs more heavily. One Unicode reading for cleaning, comparing and
// matching them: canonically equivalent texts are equal, case is folded by
// the locale-independent lowercase mapping, and a character is what the user
// sees as one.

#include "model/item.h"

#include <QString>
#include <QStringList>

namespace orvella {

namespace FocusLimits {

inline constexpr int maxTerms = 10;
inline constexpr int maxLength = 60; // characters as the user sees them

// The list as it may be stored: control and format characters read as
// spaces, runs of spaces collapsed, each term trimmed and cut to maxLength,
// blanks and later case-insensitive repeats dropped, at most maxTerms kept.
QStringList normalise(const QStringList &terms);

} // namespace FocusLimits

namespace FocusMatch {

// Whether `term` stands in `text` as whole words, ignoring case.
bool matches(const QString &text, const QString &term);
// The terms, in their order and as written, that the item's title, note or
// source mention. A term never spans two of those fields.
QStringList hits(const Item &item, const QStringList &terms);
bool isFocused(const Item &item, const QStringList &terms);

} // namespace FocusMatch

namespace FocusDraft {

// The typed term is already listed, ignoring case and surrounding space.
bool duplicate(const QString &draft, const QStringList &terms);
// The add button and Return may act.
bool addable(const QString &draft, const QStringList &terms, bool saving);

} // namespace FocusDraft

} // namespace orvella

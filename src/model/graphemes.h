#pragma once

#include <QString>

#include <vector>

namespace orvella::Graphemes {

// Characters as the user sees them: an emoji, a flag or a letter with its
// accents counts once, whatever number of code units it takes.
qsizetype count(const QString &text);

// The first `limit` characters; never splits one.
QString leading(const QString &text, qsizetype limit);

// Where each of the first `limit` characters ends (code-unit positions), or
// fewer when the text is shorter. Only as much of the text is read as those
// characters need, so a long text costs no more than a short one.
std::vector<qsizetype> leadingEnds(const QString &text, qsizetype limit);

} // namespace orvella::Graphemes

#pragma once

#include <QString>

namespace orvella::Graphemes {

// Characters as the user sees them: an emoji, a flag or a letter with its
// accents counts once, whatever number of code units it takes.
qsizetype count(const QString &text);

// The first `limit` characters; never splits one.
QString leading(const QString &text, qsizetype limit);

} // namespace orvella::Graphemes

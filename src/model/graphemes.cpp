#include "model/graphemes.h"

#include <QTextBoundaryFinder>

namespace orvella::Graphemes {

namespace {

// The position just after the `count`th character, or -1 when the text has fewer.
qsizetype endOfCharacters(const QString &text, qsizetype wanted)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    qsizetype position = 0;
    while (seen < wanted) {
        position = finder.toNextBoundary();
        if (position < 0)
            return -1;
        ++seen;
    }
    return position;
}

} // namespace

qsizetype count(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype found = 0;
    while (finder.toNextBoundary() >= 0)
        ++found;
    return found;
}

QString leading(const QString &text, qsizetype limit)
{
    if (limit <= 0)
        return {};
    const qsizetype end = endOfCharacters(text, limit);
    return end < 0 ? text : text.left(end);
}

} // namespace orvella::Graphemes

#include "model/graphemes.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace orvella::Graphemes {

namespace {

bool isRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// The position just after each character. Regional indicators pair up into
// flags counted from the start of their run; Qt 6.4's finder loses that count
// right after an emoji and splits the flag, so between two indicators the
// pairing decides here, and the finder everywhere else.
std::vector<qsizetype> characterEnds(const QString &text)
{
    std::vector<qsizetype> pairings; // between two indicators that make no flag together
    std::vector<qsizetype> inside; // between two indicators of one flag
    qsizetype run = 0;
    const QList<uint> codes = text.toUcs4();
    qsizetype position = 0;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const char32_t c = codes[i];
        position += QChar::requiresSurrogates(c) ? 2 : 1;
        if (!isRegionalIndicator(c)) {
            run = 0;
            continue;
        }
        ++run;
        if (i + 1 < codes.size() && isRegionalIndicator(codes[i + 1]))
            (run % 2 == 1 ? inside : pairings).push_back(position);
    }

    std::vector<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype end = finder.toNextBoundary(); end >= 0; end = finder.toNextBoundary()) {
        if (!std::binary_search(inside.cbegin(), inside.cend(), end))
            ends.push_back(end);
    }
    if (!pairings.empty()) {
        ends.insert(ends.end(), pairings.cbegin(), pairings.cend());
        std::sort(ends.begin(), ends.end());
        ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    }
    return ends;
}

} // namespace

qsizetype count(const QString &text)
{
    return qsizetype(characterEnds(text).size());
}

QString leading(const QString &text, qsizetype limit)
{
    if (limit <= 0)
        return {};
    // One character more than kept tells whether there was more; the rest is never read.
    const std::vector<qsizetype> ends = leadingEnds(text, limit + 1);
    return qsizetype(ends.size()) <= limit ? text : text.left(ends[size_t(limit - 1)]);
}

std::vector<qsizetype> leadingEnds(const QString &text, qsizetype limit)
{
    if (limit <= 0)
        return {};
    // A boundary depends only on what comes before it and the one code point
    // after it, so in a cut-off window every boundary but the last two (the
    // cut may split that code point) is already the text's own. Widen the
    // window until it holds two characters more than asked for.
    qsizetype window = limit * 4 + 16;
    while (true) {
        if (window >= text.size())
            break;
        std::vector<qsizetype> ends = characterEnds(text.first(window));
        if (qsizetype(ends.size()) > limit + 1) {
            ends.resize(size_t(limit));
            return ends;
        }
        window *= 2;
    }
    std::vector<qsizetype> ends = characterEnds(text);
    if (qsizetype(ends.size()) > limit)
        ends.resize(size_t(limit));
    return ends;
}

} // namespace orvella::Graphemes

/*
 * Decides which code points count as white space and cuts them off both ends of a text. The two
 * public trims differ only in the test they hand to one shared routine, and the wider test starts
 * from the narrower one, so a change to isHorizontal alters both.
 */
#include "model/whitespace.h"

#include <QChar>

namespace orvella::Whitespace {

bool isHorizontal(char32_t c)
{
    return c == u'\t' || QChar::category(c) == QChar::Separator_Space;
}

namespace {

// Looks only at the ends, so a long text costs no more than a short one.
QString trimmed(const QString &text, bool (*trims)(char32_t))
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last) {
        const QChar high = text.at(first);
        // The bound keeps the look-ahead inside the text. A lone surrogate is tested by its own
        // value, which neither test accepts, so trimming stops there.
        const bool pair = high.isHighSurrogate() && first + 1 < last && text.at(first + 1).isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(high, text.at(first + 1)) : high.unicode();
        if (!trims(c))
            break;
        first += pair ? 2 : 1;
    }
    // When everything was trimmed, first has already reached last and this loop never runs.
    while (last > first) {
        const QChar low = text.at(last - 1);
        const bool pair = low.isLowSurrogate() && last - 1 > first && text.at(last - 2).isHighSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text.at(last - 2), low) : low.unicode();
        if (!trims(c))
            break;
        last -= pair ? 2 : 1;
    }
    // " a\t" ends with first 1 and last 2, giving "a".
    return first == 0 && last == text.size() ? text : text.sliced(first, last - first);
}

} // namespace

QString trimmedHorizontally(const QString &text)
{
    return trimmed(text, isHorizontal);
}

bool isSpaceOrLineBreak(char32_t c)
{
    if (isHorizontal(c))
        return true;
    if ((c >= u'\n' && c <= u'\r') || c == 0x85)
        return true;
    const QChar::Category category = QChar::category(c);
    return category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
}

QString trimmedWithLineBreaks(const QString &text)
{
    return trimmed(text, isSpaceOrLineBreak);
}

} // namespace orvella::Whitespace

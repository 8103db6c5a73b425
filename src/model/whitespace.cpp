#include "model/whitespace.h"

#include <QChar>
#include <QList>

namespace orvella::Whitespace {

bool isHorizontal(char32_t c)
{
    return c == u'\t' || QChar::category(c) == QChar::Separator_Space;
}

namespace {

QString trimmed(const QString &text, bool (*trims)(char32_t))
{
    const QList<uint> codes = text.toUcs4();
    qsizetype first = 0;
    qsizetype last = codes.size();
    while (first < last && trims(codes[first]))
        ++first;
    while (last > first && trims(codes[last - 1]))
        --last;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codes.constData()) + first, last - first);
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

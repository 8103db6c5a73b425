#include "model/whitespace.h"

#include <QChar>
#include <QList>

namespace orvella::Whitespace {

bool isHorizontal(char32_t c)
{
    return c == u'\t' || QChar::category(c) == QChar::Separator_Space;
}

QString trimmedHorizontally(const QString &text)
{
    const QList<uint> codes = text.toUcs4();
    qsizetype first = 0;
    qsizetype last = codes.size();
    while (first < last && isHorizontal(codes[first]))
        ++first;
    while (last > first && isHorizontal(codes[last - 1]))
        --last;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codes.constData()) + first, last - first);
}

} // namespace orvella::Whitespace

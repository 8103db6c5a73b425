/*
 * Reduces the bracketed web links of a note to their labels in one pass from left to right,
 * copying the text between accepted matches.
 */
#include "model/noteline.h"

#include "model/weburl.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace orvella {

QString noteLine(const QString &text)
{
    // \s takes every Unicode blank, not only ASCII ones.
    static const QRegularExpression link(uR"(\[([^\]\n]+)\]\(([^)\s]+)\))"_s,
                                         QRegularExpression::UseUnicodePropertiesOption);

    QString out;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = link.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // A rejected match leaves `copied` where it was, so its text goes out unchanged with the
        // next piece.
        if (!webUrl(match.captured(2)))
            continue;
        out += QStringView(text).sliced(copied, match.capturedStart() - copied);
        out += match.capturedView(1);
        copied = match.capturedEnd();
    }
    // An accepted match ends past 0, so 0 means that nothing was replaced.
    if (copied == 0)
        return text;
    out += QStringView(text).sliced(copied);
    return out;
}

} // namespace orvella

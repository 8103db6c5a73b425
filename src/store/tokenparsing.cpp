/*
 * Narrows the text step by step: outer whitespace goes first, then a bearer prefix, then, if a
 * slash is present, all but the last path piece. Length and alphabet are checked only on what
 * remains.
 */
#include "store/tokenparsing.h"

#include "model/graphemes.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace orvella::TokenParsing {

namespace {

bool isHorizontalSpace(char32_t c)
{
    // Line breaks don't count as space here, so one between "Bearer " and the token stays in and,
    // unless a slash cut drops it, fails the final check.
    return c != u'\n' && c != u'\r' && c != 0x0B && c != 0x0C && c != 0x85 && c != 0x2028 && c != 0x2029 &&
        QChar::isSpace(c);
}

QString trimmedHorizontally(const QString &text)
{
    const QList<uint> codes = text.toUcs4();
    qsizetype first = 0;
    qsizetype last = codes.size();
    while (first < last && isHorizontalSpace(codes[first]))
        ++first;
    while (last > first && isHorizontalSpace(codes[last - 1]))
        --last;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codes.constData()) + first, last - first);
}

// The piece at the front (or back) after splitting at `separator`, empty pieces
// dropped; the text itself when there is no piece.
QString piece(const QString &text, QChar separator, bool last)
{
    const QStringList pieces = text.split(separator, Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return text;
    return last ? pieces.constLast() : pieces.constFirst();
}

bool onlyLettersDigitsAndHyphens(const QString &text)
{
    for (const uint code : text.toUcs4()) {
        // Works on whole code points, so letters and digits of any script pass, not just ASCII.
        if (code != u'-' && !QChar::isLetterOrNumber(code))
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> extract(const QString &text)
{
    QString token = text.trimmed();
    if (token.startsWith(u"bearer "_s, Qt::CaseInsensitive))
        token = trimmedHorizontally(token.mid(7));
    if (token.contains(u'/')) {
        // Query and fragment go before the path is split, since either may hold a slash:
        // "host/T/?a=/b" becomes "host/T/", then "T".
        token = piece(token, u'?', false);
        token = piece(token, u'#', false);
        token = piece(token, u'/', true);
    }
    if (Graphemes::count(token) < 32 || !onlyLettersDigitsAndHyphens(token))
        return std::nullopt;
    return token;
}

} // namespace orvella::TokenParsing

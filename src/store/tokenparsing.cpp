#include "store/tokenparsing.h"

#include "model/graphemes.h"
#include "model/whitespace.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace orvella::TokenParsing {

namespace {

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
        token = Whitespace::trimmedHorizontally(token.mid(7));
    if (token.contains(u'/')) {
        token = piece(token, u'?', false);
        token = piece(token, u'#', false);
        token = piece(token, u'/', true);
    }
    if (Graphemes::count(token) < 32 || !onlyLettersDigitsAndHyphens(token))
        return std::nullopt;
    return token;
}

} // namespace orvella::TokenParsing

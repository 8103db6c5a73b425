#include "model/shortdateformat.h"

#include <QList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

struct Piece
{
    bool field = false;
    // A field's letters, or a literal's text unquoted.
    QString text;
};

bool isFieldLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A date format in QLocale's syntax, cut into its fields and the literal text between them.
QList<Piece> pieces(const QString &format)
{
    QList<Piece> out;
    const auto literal = [&out]() -> QString & {
        if (out.isEmpty() || out.constLast().field)
            out.append(Piece {false, {}});
        return out.last().text;
    };
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            ++i;
            if (i < format.size() && format.at(i) == u'\'') {
                literal() += u'\'';
                ++i;
                continue;
            }
            while (i < format.size()) {
                if (format.at(i) == u'\'') {
                    if (i + 1 < format.size() && format.at(i + 1) == u'\'') {
                        literal() += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal() += format.at(i++);
            }
        } else if (isFieldLetter(c)) {
            const qsizetype start = i;
            while (i < format.size() && format.at(i) == c)
                ++i;
            out.append(Piece {true, format.mid(start, i - start)});
        } else {
            literal() += c;
            ++i;
        }
    }
    return out;
}

// Leaves out the year and the literal that joins it to the rest: the one
// before it when it comes last ("d MMMM yyyy", "d MMMM yyyy 'г'."), the one
// after it otherwise ("yyyy年M月d日").
void dropYear(QList<Piece> &parts)
{
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!parts.at(i).field || !parts.at(i).text.startsWith(u'y'))
            continue;
        const bool fieldAfter = std::any_of(parts.cbegin() + i + 1, parts.cend(),
                                            [](const Piece &piece) { return piece.field; });
        if (fieldAfter) {
            const qsizetype end = i + 1 < parts.size() && !parts.at(i + 1).field ? i + 2 : i + 1;
            parts.remove(i, end - i);
        } else {
            const qsizetype start = i > 0 && !parts.at(i - 1).field ? i - 1 : i;
            parts.remove(start, parts.size() - start);
        }
        return;
    }
}

QString formatOf(const QList<Piece> &parts)
{
    QString out;
    for (const Piece &piece : parts) {
        if (piece.field) {
            // Names shortened: "dddd" and "MMMM" to "ddd" and "MMM"; numbers stay.
            out += piece.text.size() >= 4 ? piece.text.left(3) : piece.text;
        } else if (!piece.text.isEmpty()) {
            QString escaped = piece.text;
            escaped.replace(u'\'', u"''"_s);
            out += u'\'' + escaped + u'\'';
        }
    }
    return out;
}

// The locale's long date ("Saturday, March 7, 2026") without its year and
// with its names shortened; Qt's own locale data, so nothing more is loaded.
QString shortPattern(const QLocale &locale)
{
    QList<Piece> parts = pieces(locale.dateFormat(QLocale::LongFormat));
    dropYear(parts);
    const bool hasDay = std::any_of(parts.cbegin(), parts.cend(), [](const Piece &piece) {
        return piece.field && piece.text.startsWith(u'd') && piece.text.size() <= 2;
    });
    const bool hasMonth = std::any_of(parts.cbegin(), parts.cend(),
                                      [](const Piece &piece) { return piece.field && piece.text.startsWith(u'M'); });
    if (!hasDay || !hasMonth)
        return {};
    return formatOf(parts);
}

} // namespace

ShortDateFormat::ShortDateFormat(const QLocale &locale)
    : m_locale(locale)
{
    const QString pattern = shortPattern(locale);
    m_pattern = pattern.isEmpty() ? u"ddd', 'MMM d"_s : pattern;
}

QString ShortDateFormat::format(QDate day) const
{
    return m_locale.toString(day, m_pattern);
}

} // namespace orvella

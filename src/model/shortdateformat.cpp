#include "model/shortdateformat.h"

#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// The locale's own arrangement of weekday, month and day, in the Unicode
// locale data's pattern syntax; empty when the locale data cannot be had.
QString unicodePattern(const QLocale &locale)
{
    QString id = QLocale::languageToCode(locale.language());
    if (locale.script() != QLocale::AnyScript)
        id += u'_' + QLocale::scriptToCode(locale.script());
    if (locale.territory() != QLocale::AnyTerritory)
        id += u'_' + QLocale::territoryToCode(locale.territory());

    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(id.toLatin1().constData());
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_FAILURE(status) || !generator)
        return {};
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"EEEMMMd"), status);
    if (U_FAILURE(status))
        return {};
    return QString(reinterpret_cast<const QChar *>(pattern.getBuffer()), pattern.length());
}

QString qtField(QChar letter, qsizetype count)
{
    switch (letter.unicode()) {
    case u'E':
    case u'c':
    case u'e':
        return count == 4 ? u"dddd"_s : u"ddd"_s;
    case u'M':
    case u'L':
        return count >= 4 ? u"MMMM"_s : QString(count, u'M');
    case u'd':
        return count >= 2 ? u"dd"_s : u"d"_s;
    default:
        // No other field belongs to this arrangement; leave out what is not asked for.
        return {};
    }
}

void appendLiteral(QString &out, const QString &literal)
{
    if (literal.isEmpty())
        return;
    QString escaped = literal;
    escaped.replace(u'\'', u"''"_s);
    out += u'\'' + escaped + u'\'';
}

bool isPatternLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The Unicode pattern syntax and QLocale's differ in their field letters;
// every literal is quoted so no letter of it is taken for a field.
QString toQtFormat(const QString &pattern)
{
    QString out;
    QString literal;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c == u'\'') {
            if (i + 1 < pattern.size() && pattern.at(i + 1) == u'\'') {
                literal += u'\'';
                i += 2;
                continue;
            }
            ++i;
            while (i < pattern.size()) {
                if (pattern.at(i) == u'\'') {
                    if (i + 1 < pattern.size() && pattern.at(i + 1) == u'\'') {
                        literal += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += pattern.at(i++);
            }
        } else if (isPatternLetter(c)) {
            qsizetype count = 0;
            while (i < pattern.size() && pattern.at(i) == c) {
                ++count;
                ++i;
            }
            appendLiteral(out, literal);
            literal.clear();
            out += qtField(c, count);
        } else {
            literal += c;
            ++i;
        }
    }
    appendLiteral(out, literal);
    return out;
}

} // namespace

ShortDateFormat::ShortDateFormat(const QLocale &locale)
    : m_locale(locale)
{
    const QString pattern = unicodePattern(locale);
    m_pattern = pattern.isEmpty() ? u"ddd', 'MMM d"_s : toQtFormat(pattern);
}

QString ShortDateFormat::format(QDate day) const
{
    return m_locale.toString(day, m_pattern);
}

} // namespace orvella

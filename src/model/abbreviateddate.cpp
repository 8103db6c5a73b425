/*
 * Edits the locale's own long date pattern, so the order of day, month and year stays the
 * locale's.
 */
#include "model/abbreviateddate.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace orvella {

QString abbreviatedDatePattern(const QLocale &locale)
{
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    // In "dddd, d. MMMM yyyy" the match is "dddd, ", so the separator goes with the weekday.
    static const QRegularExpression weekday(u"d{4}[^dMy]*"_s);
    pattern.remove(weekday);
    pattern.replace(u"MMMM"_s, u"MMM"_s);
    // A weekday at the end of a pattern leaves the space before it behind.
    return pattern.trimmed();
}

QString abbreviatedDate(const QDateTime &instant, const QLocale &locale)
{
    return locale.toString(instant.toLocalTime().date(), abbreviatedDatePattern(locale));
}

} // namespace orvella

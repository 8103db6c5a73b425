#include "model/creditmonth.h"

#include <QStringList>

#include <optional>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// A base-10 integer of ASCII digits alone: no sign, no spaces, no other
// script's digits (QString::toInt would take some of those).
std::optional<qint64> integer(QStringView text)
{
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

QString creditMonthName(const QString &period, const QLocale &locale)
{
    const QStringList pieces = period.split(u'-', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return period;
    const auto year = integer(pieces[0]);
    const auto month = integer(pieces[1]);
    if (!year || !month || *month < 1 || *month > 12)
        return period;
    return locale.monthName(int(*month), QLocale::LongFormat) + u' ' + QString::number(*year);
}

} // namespace orvella

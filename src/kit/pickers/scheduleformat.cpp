/*
 * Turns an hour number into text by way of QTime, whose validity check sends 24 or -1 to the
 * plain-digit fallback.
 */
#include "kit/pickers/scheduleformat.h"
#include "model/shorttime.h"

#include <QTime>

using namespace Qt::StringLiterals;

namespace orvella {

QString ScheduleFormat::hourLabel(int hour, const QLocale &locale)
{
    const QTime time(hour, 0);
    if (!time.isValid())
        return QString::number(hour) + u":00"_s;
    return shortTime(locale, time);
}

} // namespace orvella

#pragma once

#include <QLocale>
#include <QString>

namespace orvella {

struct ScheduleFormat
{
    // An hour of the day as the locale writes a short time ("7:00 AM",
    // "07:00"); a number that is no hour of the day reads as itself and ":00".
    static QString hourLabel(int hour, const QLocale &locale = QLocale());
};

} // namespace orvella

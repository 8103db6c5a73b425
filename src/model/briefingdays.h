#pragma once

// How the briefing screens name a briefing's day and time: "Today",
// "Yesterday" or the short date of the locale, without a year. The day the
// service writes is Gregorian, whatever calendar the user reads in.

#include "model/shortdateformat.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace orvella::BriefingDays {

// A "yyyy-MM-dd" text as the day it names; an invalid date for anything
// else, spaces and signs included.
QDate parseDay(QStringView text);

// The day label of a briefing's local day; the text as it came when it is
// not a day.
QString day(const QString &localDay, const QDateTime &now, const QTimeZone &zone,
            const QLocale &locale = QLocale());
// The same with a date format already made, for labelling many days.
QString day(const QString &localDay, const QDateTime &now, const QTimeZone &zone,
            const ShortDateFormat &format);

// When a briefing was written: "Today at 9:41 AM", "Yesterday at ..." or the
// short date, " at " and the time.
QString stamp(const QDateTime &instant, const QDateTime &now, const QTimeZone &zone,
              const QLocale &locale = QLocale());

} // namespace orvella::BriefingDays

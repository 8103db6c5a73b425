#pragma once

// The two time formats of the whole program: the service's timestamps and
// the due-day strings.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace orvella::WireDate {

// The instant of a service timestamp, in UTC: an RFC 3339 internet date-time
// ("2025-05-30T08:12:45.120Z", "2025-05-30T10:12:45+02:00"), with fractional
// seconds or without them. Anything else (a date alone, no zone, a zone
// without a colon) gives nothing.
std::optional<QDateTime> instant(QStringView text);

// A due day from its "yyyy-MM-dd" text; nothing when the text names no real day.
// A due day is a calendar day, never an instant, so a change of time zone never
// moves it.
std::optional<QDate> parseDay(const QString &text);

// The "yyyy-MM-dd" text of a due day, with Western digits.
QString formatDay(QDate day);

// The calendar day on which an instant falls in the device's time zone.
QDate dayOf(const QDateTime &instant);

} // namespace orvella::WireDate

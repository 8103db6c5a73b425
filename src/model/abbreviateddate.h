#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace orvella {

// The locale's long date without its weekday and with short month names, the
// nearest the locale data come to an abbreviated style: "MMMM d, yyyy"
// becomes "MMM d, yyyy", "dddd, d. MMMM yyyy" becomes "d. MMM yyyy".
QString abbreviatedDatePattern(const QLocale &locale = QLocale());

// The day of `instant` on the calendar of the device's time zone, in the
// locale's abbreviated style without a time ("Mar 14, 2026" in US English).
QString abbreviatedDate(const QDateTime &instant, const QLocale &locale = QLocale());

} // namespace orvella

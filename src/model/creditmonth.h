#pragma once

#include <QLocale>
#include <QString>

namespace orvella {

// The title of a month's credits from its period, the year and the month
// number joined by "-": "March 2026" for "2026-03" or "2026-3". Any other
// text, one with spaces, signs or other digits than 0-9 too, comes back
// unchanged.
QString creditMonthName(const QString &period, const QLocale &locale = QLocale());

} // namespace orvella

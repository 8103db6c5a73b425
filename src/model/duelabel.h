#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace orvella {

class ShortDateFormat;

// The words for a due day seen from today: "Today", "Tomorrow", "Yesterday",
// "3 days ago" up to six days back, otherwise the short date. Only the
// calendar days count, never the hours between two instants.
namespace DueLabel {

QString text(QDate due, QDate today, const ShortDateFormat &shortDate);
// Looks the locale's short date up on every call; prefer the form above for many days.
QString text(QDate due, QDate today, const QLocale &locale);

} // namespace DueLabel

} // namespace orvella

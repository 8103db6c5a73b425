#pragma once

// The daily reminder's rules, apart from any timer: the hour it fires at,
// when it fires next, and what it says.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace orvella {

// The hour the reminder fires at: one outside 0–23 (a settings file edited
// by hand) reads as the default, 9.
int usableReminderHour(int hour);

// The instant the clocks of `zone` show hour:00 on `day`. When they show it
// twice (the clocks go back), the first; when they skip it (the clocks go
// forward), the instant they skip past it.
QDateTime reminderTimeOn(QDate day, int hour, const QTimeZone &zone);

// When the reminder fires next after `now`: today's hour:00 in `zone` while
// it is still ahead, else tomorrow's. Never again on `firedOn`, the day in
// `zone` whose reminder was last delivered, so that a day which shows the
// hour twice fires once. Always later than `now`.
QDateTime nextReminderFire(const QDateTime &now, int hour, const QTimeZone &zone,
                           std::optional<QDate> firedOn = std::nullopt);

// The reminder's text for the counts of open items due today or earlier and
// of those due before today.
QString reminderSummary(int due, int overdue);

// What the reminder was last set up with; a synchronisation that finds the
// same again has nothing to do.
struct ReminderState
{
    int hour = 0;
    int due = 0;
    int overdue = 0;
    // The day in the device's time zone when it was worked out.
    QDate day;

    friend bool operator==(const ReminderState &, const ReminderState &) = default;
};

} // namespace orvella

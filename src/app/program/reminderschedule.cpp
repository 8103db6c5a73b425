#include "app/program/reminderschedule.h"

#include "app/context/preferences.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella {

int usableReminderHour(int hour)
{
    return hour >= 0 && hour <= 23 ? hour : Preferences::defaultReminderHour;
}

QDateTime reminderTimeOn(QDate day, int hour, const QTimeZone &zone)
{
    // The wall time read as if it were UTC; the zone's offsets a day either
    // side of it bracket any change of the clocks near it.
    const QDateTime wall(day, QTime(usableReminderHour(hour), 0), QTimeZone::utc());
    const int before = zone.offsetFromUtc(wall.addDays(-1));
    const int after = zone.offsetFromUtc(wall.addDays(1));
    const QDateTime withBefore = wall.addSecs(-before);
    const QDateTime withAfter = wall.addSecs(-after);
    const bool beforeHolds = zone.offsetFromUtc(withBefore) == before;
    const bool afterHolds = zone.offsetFromUtc(withAfter) == after;
    if (beforeHolds && afterHolds)
        return std::min(withBefore, withAfter);
    if (beforeHolds)
        return withBefore;
    if (afterHolds)
        return withAfter;
    // Skipped: read with the offset before the change, the wall time lands
    // where the clocks jumped to.
    return withBefore;
}

QDateTime nextReminderFire(const QDateTime &now, int hour, const QTimeZone &zone,
                           std::optional<QDate> firedOn)
{
    QDate day = now.toTimeZone(zone).date();
    if (firedOn && day == *firedOn)
        day = day.addDays(1);
    QDateTime at = reminderTimeOn(day, hour, zone);
    if (at <= now)
        at = reminderTimeOn(day.addDays(1), hour, zone);
    return at.toUTC();
}

QString reminderSummary(int due, int overdue)
{
    if (due == 0)
        return u"Nothing due today."_s;
    const QString count = due == 1 ? u"1 item"_s : QString::number(due) + u" items"_s;
    if (overdue < 1)
        return count + u" due today."_s;
    return count + u" due today, "_s + QString::number(overdue) + u" overdue."_s;
}

} // namespace orvella

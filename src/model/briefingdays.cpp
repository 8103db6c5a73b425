/*
 * Turns a briefing's day or instant into a label. `parseDay` checks the text strictly, then both
 * `day` overloads, like `stamp`, hand a date and today's date to `relative`, which picks the
 * wording. Today comes from `now` in the given zone, not from the system clock.
 */
#include "model/briefingdays.h"

#include "model/shortdateformat.h"
#include "model/shorttime.h"

using namespace Qt::StringLiterals;

namespace orvella::BriefingDays {

namespace {

// Plain ASCII digits only: QString::toInt would also take spaces and signs.
std::optional<int> digits(QStringView text, qsizetype minLength, qsizetype maxLength)
{
    // The callers allow at most four digits, so the value stays at or below 9999 and can't
    // overflow.
    if (text.size() < minLength || text.size() > maxLength)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // "14" gives 0 * 10 + 1 = 1, then 1 * 10 + 4 = 14.
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// `dated` writes a day that is neither today nor yesterday.
template<typename Dated>
QString relative(QDate day, QDate today, const QString &suffix, const Dated &dated)
{
    if (day == today)
        return u"Today"_s + suffix;
    if (day == today.addDays(-1))
        return u"Yesterday"_s + suffix;
    // Only this branch calls `dated`, so a label for today or yesterday never needs a date format.
    // Tomorrow and later days land here too.
    return dated(day) + suffix;
}

} // namespace

QDate parseDay(QStringView text)
{
    const auto parts = text.split(u'-');
    // An extra dash makes an extra part: "-2026-03-14" splits into four and is refused, while
    // "2026-3-5" has three and passes.
    if (parts.size() != 3)
        return {};
    const auto year = digits(parts[0], 4, 4);
    const auto month = digits(parts[1], 1, 2);
    const auto dayOfMonth = digits(parts[2], 1, 2);
    if (!year || !month || !dayOfMonth)
        return {};
    return QDate(*year, *month, *dayOfMonth); // invalid for 2026-13-01 or 2026-02-30
}

QString day(const QString &localDay, const QDateTime &now, const QTimeZone &zone, const QLocale &locale)
{
    const QDate parsed = parseDay(localDay);
    if (!parsed.isValid())
        return localDay;
    return relative(parsed, now.toTimeZone(zone).date(), QString(),
                    [&](QDate dated) { return ShortDateFormat(locale).format(dated); });
}

QString day(const QString &localDay, const QDateTime &now, const QTimeZone &zone,
            const ShortDateFormat &format)
{
    const QDate parsed = parseDay(localDay);
    if (!parsed.isValid())
        return localDay;
    return relative(parsed, now.toTimeZone(zone).date(), QString(),
                    [&](QDate dated) { return format.format(dated); });
}

QString stamp(const QDateTime &instant, const QDateTime &now, const QTimeZone &zone, const QLocale &locale)
{
    // The instant and `now` must move to the same zone before their dates are compared, or a
    // briefing written near midnight could get the wrong day's word.
    const QDateTime local = instant.toTimeZone(zone);
    const QString time = shortTime(locale, local.time());
    return relative(local.date(), now.toTimeZone(zone).date(), u" at "_s + time,
                    [&](QDate dated) { return ShortDateFormat(locale).format(dated); });
}

} // namespace orvella::BriefingDays

#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace orvella::testsupport {

// The account's briefings as the stand-in service keeps them, the answers
// the user gave to their findings, and the schedule of the daily briefing.
// Everything is the service's own JSON.
struct StandInBriefings
{
    // Oldest first; the last one is the latest.
    QList<QJsonObject> briefings;
    bool unread = false;
    bool helpHint = false;

    // {"target", "finding", "label", "approximate", "created_at"} and, when
    // given, "disposition" and "briefing_id".
    QList<QJsonObject> dismissals;

    // {"briefing_enabled"} and, once set, "timezone" and "schedule_hour".
    QJsonObject settings {{QStringLiteral("briefing_enabled"), true}};
    // The last time zone the device sent.
    std::optional<QString> seededTimeZone;

    // A briefing made of `fields`, with what is missing filled in: an id,
    // `now` as created_at, its day, and an empty body. Becomes the latest.
    QJsonObject seed(QJsonObject fields, const QString &now);

    int lastId = 0;
};

} // namespace orvella::testsupport

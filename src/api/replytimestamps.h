#pragma once

// The two ways the account-level replies read their timestamps. Each is a
// codec for the record tables of model/wirejson.h, named by the fields that
// use it: field<BriefingTimestamp>("created_at", &Briefing::createdAt).

#include <QDateTime>
#include <QJsonValue>

namespace orvella {

// Briefing and credits replies: an RFC 3339 date-time with or without
// fractional seconds, else "yyyy-MM-dd HH:mm:ss" read as UTC; anything else
// fails as corrupted data described "bad date: " and the text.
struct BriefingTimestamp
{
    static QDateTime decode(const QJsonValue &json);
};

// People and sharing replies: an RFC 3339 date-time with or without
// fractional seconds and nothing else; anything else fails as corrupted data
// described "unparseable date: " and the text.
struct PeopleTimestamp
{
    static QDateTime decode(const QJsonValue &json);
};

} // namespace orvella

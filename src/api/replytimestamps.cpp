/*
 * Turns the timestamp strings of account-level replies into instants. Both decoders take the text
 * out of the JSON value first, then try the RFC 3339 reader; the briefing one alone falls back to
 * a plain UTC pattern. Text that no reader accepts ends in a DecodingError quoting it.
 */
#include "api/replytimestamps.h"

#include "model/decodingerror.h"
#include "model/servicetext.h"
#include "model/wiredate.h"
#include "model/wirejson.h"

#include <QRegularExpression>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

QString timestampText(const QJsonValue &json)
{
    if (!json.isString())
        wirejson::throwTypeMismatch("a string", json);
    return json.toString();
}

// "yyyy-MM-dd HH:mm:ss" exactly, as UTC; a day or time that does not exist gives nothing.
std::optional<QDateTime> plainUtc(const QString &text)
{
    // Anchored with \A and \z: "$" would also match before a final line feed.
    static const QRegularExpression pattern(uR"(\A(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})\z)"_s);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&](int group) {
        return match.capturedView(group).toInt();
    };
    // The pattern checks only digits and separators, so the ranges are checked here: "2024-02-30
    // 10:00:00" matches, but February 30 makes the date invalid and the result is empty.
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc());
}

} // namespace

QDateTime BriefingTimestamp::decode(const QJsonValue &json)
{
    const QString text = timestampText(json);
    if (const auto instant = WireDate::instant(text))
        return *instant;
    // Tried second, and only for text without an offset, which this form takes as UTC.
    if (const auto instant = plainUtc(text))
        return *instant;
    throw DecodingError(DecodingError::Kind::DataCorrupted, u"bad date: "_s + ServiceText::quoted(text));
}

QDateTime PeopleTimestamp::decode(const QJsonValue &json)
{
    const QString text = timestampText(json);
    if (const auto instant = WireDate::instant(text))
        return *instant;
    throw DecodingError(DecodingError::Kind::DataCorrupted, u"unparseable date: "_s + ServiceText::quoted(text));
}

} // namespace orvella

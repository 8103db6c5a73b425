/*
 * Reads recorded requests and builds replies. The request side parses the stored body again on
 * each call, and the helpers for objects, text and store calls all go through json(), so a body
 * that is not JSON ends as an empty or absent value rather than a failure. On the reply side,
 * errors and store envelopes are built by StandInReply::json(), which writes compact JSON, while
 * text() sends its bytes as given.
 */
#include "standinrequest.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace orvella::testsupport {

bool RecordedRequest::hasHeader(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// When a header is sent twice, the first value wins.
QByteArray RecordedRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QJsonValue RecordedRequest::json() const
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    if (document.isObject())
        return document.object();
    return document.array();
}

QJsonObject RecordedRequest::object() const
{
    return json().toObject();
}

std::optional<QString> RecordedRequest::text(const QString &key) const
{
    const QJsonValue value = object().value(key);
    // Empty text still counts as text; a number such as 5, or a missing key, gives nothing.
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

QString RecordedRequest::bearer() const
{
    const QByteArray value = header("Authorization");
    // 7 is the length of "Bearer " with its space; the scheme is matched with these exact
    // capitals.
    return value.startsWith("Bearer ") ? QString::fromUtf8(value.mid(7)) : QString();
}

QString RecordedRequest::procedure() const
{
    return json().toObject().value(u"method"_s).toString();
}

QJsonArray RecordedRequest::args() const
{
    return json().toObject().value(u"args"_s).toArray();
}

StandInReply StandInReply::json(const QJsonValue &value, int status)
{
    StandInReply reply;
    reply.status = status;
    if (value.isObject())
        reply.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        reply.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else {
        // A bare value: written inside an array, then unwrapped.
        const QByteArray wrapped = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
        // The number 5 is written as [5], and dropping the first and last byte leaves 5.
        reply.body = wrapped.mid(1, wrapped.size() - 2);
    }
    return reply;
}

StandInReply StandInReply::text(int status, QByteArray body)
{
    StandInReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = "text/plain; charset=utf-8";
    return reply;
}

StandInReply StandInReply::error(int status, const QString &message)
{
    return json(QJsonObject {{u"error"_s, message}}, status);
}

StandInReply StandInReply::envelope(const QJsonValue &result, qint64 version)
{
    return json(QJsonObject {{u"result"_s, result}, {u"version"_s, version}});
}

} // namespace orvella::testsupport

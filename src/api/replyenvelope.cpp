#include "api/replyenvelope.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// Reading failures of a reply all surface as the same error, told from the
// place where reading stopped.
template<typename Read>
auto readReply(const QString &where, Read read)
{
    try {
        return read();
    } catch (const DecodingError &error) {
        throw APIError::decoding(where.isEmpty() ? error.description() : error.within(where).description());
    }
}

QJsonObject replyObject(const QByteArray &body)
{
    const QJsonValue reply = readReply(QString(), [&] { return wirejson::parse(body); });
    if (!reply.isObject())
        throw APIError::decoding(u"the reply is not a JSON object"_s);
    return reply.toObject();
}

std::optional<qint64> optionalVersion(const QJsonObject &reply)
{
    const QJsonValue version = reply.value(u"version"_s);
    if (version.isUndefined() || version.isNull())
        return std::nullopt;
    return readReply(u"version"_s, [&] { return WireCodec<qint64>::decode(version); });
}

} // namespace

QString replyText(const QByteArray &body)
{
    return body.isValidUtf8() ? QString::fromUtf8(body) : QString();
}

QByteArray successBody(int status, const QByteArray &body)
{
    if (status == 401)
        throw APIError::unauthorised();
    if (status >= 200 && status <= 299)
        return body;
    // A body that is not UTF-8 says nothing readable: leave it out.
    throw APIError::server(status, replyText(body));
}

ReplyEnvelope readReplyEnvelope(const QByteArray &body)
{
    const QJsonObject object = replyObject(body);
    const QJsonValue result = object.value(u"result"_s);
    if (result.isUndefined())
        throw APIError::decoding(u"the reply has no \"result\""_s);
    if (result.isNull())
        throw APIError::decoding(u"\"result\" is null"_s);
    return ReplyEnvelope {result, optionalVersion(object)};
}

qint64 readVersionReply(const QByteArray &body)
{
    const std::optional<qint64> version = optionalVersion(replyObject(body));
    if (!version)
        throw APIError::decoding(u"the reply has no \"version\""_s);
    return *version;
}

} // namespace orvella

/*
 * Turns a service reply into a value or an APIError. successBody() judges the status and hands
 * back the body of a success; the envelope and version readers take such a body and report
 * whatever does not decode as APIError::decoding. Two of them go through a parsed QJsonObject,
 * while readLoadEnvelope() decodes the document straight from the reader in one pass.
 */
#include "api/replyenvelope.h"

#include "model/jsonreader.h"
#include "model/servicetext.h"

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

// Fails in two ways: a body that does not parse tells the parser's description, and one that
// parses to something else, such as [1], is told as not an object.
QJsonObject replyObject(const QByteArray &body)
{
    const QJsonValue reply = readReply(QString(), [&] { return wirejson::parse(body); });
    if (!reply.isObject())
        throw APIError::decoding(u"the reply is not a JSON object"_s);
    return reply.toObject();
}

// Absent and null both count as no version. Any other value must pass the qint64 codec, or the
// whole reply fails.
std::optional<qint64> optionalVersion(const QJsonObject &reply)
{
    const QJsonValue version = reply.value(u"version"_s);
    if (version.isUndefined() || version.isNull())
        return std::nullopt;
    return readReply(u"version"_s, [&] { return WireCodec<qint64>::decode(version); });
}

// The envelope of the list as read, faults kept until the whole reply has
// been read, to be told in the order readReplyEnvelope() and
// readEnvelopeResult() tell them.
struct LoadReply
{
    // Missing and Null stay apart because each has its own message. Read goes with a set
    // `document`, Failed with a set `documentFault`.
    enum class Result { Missing, Null, Read, Failed };
    bool isObject = false;
    Result result = Result::Missing;
    std::optional<WireDocument> document;
    std::optional<DecodingError> documentFault;
    std::optional<qint64> version;
    std::optional<DecodingError> versionFault;
};

// Members are taken in the order they arrive, so "version" may come before or after "result". A
// value that does not decode is noted and the loop goes on, since a later member can still change
// which fault is told.
LoadReply readLoadReply(JsonReader &in)
{
    LoadReply reply;
    // The value is still consumed, so that the document can be read to its end; isObject stays
    // false for the caller to report.
    if (in.peek() != JsonReader::Kind::Object) {
        in.skipValue();
        return reply;
    }
    reply.isObject = true;
    JsonReader::RawString key;
    // A repeated key counts with its last value.
    for (bool more = in.beginObject(key); more; more = in.nextMember(key)) {
        if (key.equals("result")) {
            // Clears what an earlier "result" left: a faulty one followed by null must end as Null
            // with no fault.
            reply.document.reset();
            reply.documentFault.reset();
            if (in.peek() == JsonReader::Kind::Null) {
                in.readNull();
                reply.result = LoadReply::Result::Null;
                continue;
            }
            try {
                reply.document = wirejson::readValue<WireDocument>(in);
                reply.result = LoadReply::Result::Read;
            } catch (const DecodingError &fault) {
                reply.documentFault = fault;
                reply.result = LoadReply::Result::Failed;
            }
        } else if (key.equals("version")) {
            reply.version.reset();
            reply.versionFault.reset();
            if (in.peek() == JsonReader::Kind::Null) {
                in.readNull();
                continue;
            }
            try {
                reply.version = wirejson::readValue<qint64>(in);
            } catch (const DecodingError &fault) {
                reply.versionFault = fault;
            }
        } else {
            in.skipValue();
        }
    }
    return reply;
}

} // namespace

QString replyText(const QByteArray &body)
{
    return ServiceText::errorBody(body);
}

// None when the body is not JSON, not an object, or has no string "message". It throws no
// DecodingError, so successBody() can try it on any failed reply, such as an HTML page, and still
// report the status.
std::optional<QString> refusalMessage(const QByteArray &body)
{
    // Read from the whole body, which the reply limit bounds: a cut one
    // would not read as JSON at all. The text is capped once it is read.
    try {
        const QJsonValue json = wirejson::parse(body);
        if (!json.isObject())
            return std::nullopt;
        const QJsonValue message = json.toObject().value(u"message"_s);
        if (!message.isString())
            return std::nullopt;
        return ServiceText::errorBody(message.toString().toUtf8());
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

// 401 is singled out before the body is looked at. Everything else outside 200 to 299 becomes a
// server error, including 304 and the 0 that stands for no HTTP status.
QByteArray successBody(int status, const QByteArray &body)
{
    if (status == 401)
        throw APIError::unauthorised();
    if (status >= 200 && status <= 299)
        return body;
    // A body that is not UTF-8 says nothing readable: leave it out.
    throw APIError::server(status, replyText(body), refusalMessage(body));
}

// The result is handed on undecoded. It is checked before the version, so a reply with a null
// result and a faulty version is told as a null result.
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

// Here the version is required: absent and null, which optionalVersion() lets pass, both fail with
// the same message.
qint64 readVersionReply(const QByteArray &body)
{
    const std::optional<qint64> version = optionalVersion(replyObject(body));
    if (!version)
        throw APIError::decoding(u"the reply has no \"version\""_s);
    return *version;
}

LoadEnvelope readLoadEnvelope(const QByteArray &body)
{
    // A fault that escapes this pass is told ahead of any noted in the LoadReply, which is looked
    // at only once the pass has returned.
    LoadReply reply = readReply(QString(), [&] { return wirejson::readDocument(body, readLoadReply); });
    if (!reply.isObject)
        throw APIError::decoding(u"the reply is not a JSON object"_s);
    if (reply.result == LoadReply::Result::Missing)
        throw APIError::decoding(u"the reply has no \"result\""_s);
    if (reply.result == LoadReply::Result::Null)
        throw APIError::decoding(u"\"result\" is null"_s);
    // With both members faulty, the version is told: readReplyEnvelope() decodes it too, while
    // leaving the result for a later step.
    if (reply.versionFault)
        throw APIError::decoding(reply.versionFault->within(u"version"_s).description());
    if (reply.documentFault)
        throw APIError::decoding(reply.documentFault->within(u"result"_s).description());
    // The document is set here: Missing and Null have thrown above, and Failed carries a
    // documentFault, which leaves only Read.
    return LoadEnvelope {std::move(*reply.document), reply.version};
}

} // namespace orvella

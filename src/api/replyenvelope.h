#pragma once

// How a reply is read before its record: the HTTP status that decides between
// a body and an error, and the store endpoint's {"result", "version"}
// envelope. Kept apart from the client's coroutines so that the fuzz targets,
// which cannot compile those, read replies exactly as the client does.

#include "api/apierror.h"
#include "model/decodingerror.h"
#include "model/wiredocument.h"
#include "model/wirejson.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace orvella {

// The start of an error reply's body as text (ServiceText::errorBody): UTF-8
// cut to 2 KiB, or empty when it is not UTF-8.
QString replyText(const QByteArray &body);
// The "message" text of a JSON refusal body, read whole and capped as
// replyText() caps; none when the body is not such JSON.
std::optional<QString> refusalMessage(const QByteArray &body);

// The body of a 2xx reply; otherwise the error the status stands for.
QByteArray successBody(int status, const QByteArray &body);

// The store endpoint's reply: {"result": ..., "version": ...}.
struct ReplyEnvelope
{
    QJsonValue result;
    std::optional<qint64> version;
};

// Reads an envelope whose "result" must be present and not null, and whose
// "version", when present and not null, must be a whole number. Every failure
// is APIError::decoding.
ReplyEnvelope readReplyEnvelope(const QByteArray &body);

// The list's load reply: its document and version, read straight from the
// bytes (it is the largest reply there is, and it comes with every sync) with
// the same rules and errors as readReplyEnvelope() and readEnvelopeResult().
struct LoadEnvelope
{
    WireDocument document;
    std::optional<qint64> version;
};

LoadEnvelope readLoadEnvelope(const QByteArray &body);

// The version endpoint's reply: {"version": n}, the version required.
qint64 readVersionReply(const QByteArray &body);

// A store reply's "result" as record R; a failure names the place in it.
template<typename R>
R readEnvelopeResult(const QJsonValue &result)
{
    try {
        return WireCodec<R>::decode(result);
    } catch (const DecodingError &error) {
        throw APIError::decoding(error.within(QStringLiteral("result")).description());
    }
}

} // namespace orvella

/*
 * Sorts an exception into the fields of a Failure by its dynamic type. of() runs the tests on the
 * same exception and fills status, body and message just for a server refusal; serviceMessage()
 * later relies on status to choose between the service's words and the shown text.
 */
#include "store/failure.h"

#include "api/apierror.h"
#include "api/errortext.h"
#include "api/transporterror.h"
#include "model/decodingerror.h"
#include "model/wirejson.h"

#include <QJsonObject>
#include <QNetworkReply>

namespace orvella {

Failure Failure::of(const std::exception &error)
{
    Failure failure;
    failure.unreachable = isUnreachable(error);
    if (const auto *transport = dynamic_cast<const TransportError *>(&error))
        failure.reachedNothing = failure.unreachable && transport->reachedNothing();
    failure.text = errorText(error);
    failure.origin = originOf(error);
    if (const auto *api = dynamic_cast<const APIError *>(&error);
        api && api->kind() == APIError::Kind::Server) {
        failure.status = api->status();
        failure.body = api->body();
        failure.message = api->serviceMessage();
    }
    return failure;
}

// A body of {"message":"Limit reached"} gives Limit reached. JSON that is no object, or a
// DecodingError on the way, falls through to the whole body.
QString Failure::limitText(const QString &body)
{
    try {
        const QJsonValue json = wirejson::parse(body.toUtf8());
        if (json.isObject())
            return wirejson::required<QString>(json.toObject(), "message");
    } catch (const DecodingError &) {
    }
    return body;
}

bool Failure::isUnreachable(const std::exception &error)
{
    const auto *transport = dynamic_cast<const TransportError *>(&error);
    // An insecure connection is ruled out before the timeout and the error code are looked at, so
    // it counts as reachable even where the code alone would say otherwise.
    if (!transport || transport->isInsecureConnection())
        return false;
    if (transport->isOurTimeout())
        return true;
    switch (transport->networkError()) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

ErrorOrigin Failure::originOf(const std::exception &error)
{
    // A reply too large to take, or one that is not what the call expects,
    // did reach us: the service was not out of reach.
    if (const auto *transport = dynamic_cast<const TransportError *>(&error); transport && transport->isTooLarge())
        return ErrorOrigin::Reply;
    if (const auto *api = dynamic_cast<const APIError *>(&error); api && api->kind() == APIError::Kind::Decoding)
        return ErrorOrigin::Reply;
    if (dynamic_cast<const DecodingError *>(&error))
        return ErrorOrigin::Reply;
    // Whatever matched no test lands here, an unreachable service included; this method never
    // chooses ThisComputer.
    return ErrorOrigin::Service;
}

QString Failure::serviceMessage() const
{
    if (!status)
        return text;
    return message ? *message : limitText(body);
}

} // namespace orvella

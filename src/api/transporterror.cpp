/*
 * Builds the errors for requests that got no whole HTTP answer, and their wording. Each factory
 * pairs a reason, which the header's predicates test, with a Qt network error, from which most of
 * the wording is chosen. The text is fixed at construction, so what() has nothing left to compute.
 */
#include "api/transporterror.h"

using namespace Qt::StringLiterals;

namespace orvella {

TransportError::TransportError(Reason reason, QNetworkReply::NetworkError error)
    : m_reason(reason)
    , m_error(error)
{
    // Must follow the initialisation of both members, since description() reads them. what() hands
    // out a pointer into these bytes, so they have to live as long as the error.
    m_utf8 = description().toUtf8();
}

TransportError TransportError::fromNetworkError(QNetworkReply::NetworkError error)
{
    return TransportError(Reason::Network, error);
}

TransportError TransportError::timedOut()
{
    return TransportError(Reason::TimedOut, QNetworkReply::TimeoutError);
}

TransportError TransportError::insecureConnection()
{
    // Not a network failure: the service may well be reachable; this request
    // must not go there.
    return TransportError(Reason::InsecureConnection, QNetworkReply::ProtocolUnknownError);
}

TransportError TransportError::tooLarge()
{
    // The service answered: this is no sign of the network being away.
    return TransportError(Reason::TooLarge, QNetworkReply::UnknownContentError);
}

TransportError TransportError::unsafeHeader()
{
    // This code has no case of its own in description(), so the text is the general "failed"
    // sentence; only the reason tells what happened.
    return TransportError(Reason::UnsafeHeader, QNetworkReply::ProtocolUnknownError);
}

TransportError TransportError::withdrawn()
{
    // Shares its code, and so its text, with an ordinary cancel; isWithdrawn() tells the two
    // apart.
    return TransportError(Reason::Withdrawn, QNetworkReply::OperationCanceledError);
}

TransportError TransportError::neverConnected(QNetworkReply::NetworkError error)
{
    // Keeps Qt's error, so a refused connection reads the same as through fromNetworkError(); only
    // reachedNothing() differs.
    return TransportError(Reason::NeverConnected, error);
}

QString TransportError::description() const
{
    // These two reasons are settled before the switch because their codes, ProtocolUnknownError
    // and UnknownContentError, would otherwise fall through to the general sentence.
    if (m_reason == Reason::InsecureConnection)
        return u"The connection to the service is not secure, so the access token was not sent."_s;
    if (m_reason == Reason::TooLarge)
        return u"The service's reply was too large."_s;
    switch (m_error) {
    case QNetworkReply::HostNotFoundError:
        return u"The service's server could not be found."_s;
    case QNetworkReply::ConnectionRefusedError:
        return u"Could not connect to the service."_s;
    case QNetworkReply::RemoteHostClosedError:
        return u"The connection to the service was lost."_s;
    case QNetworkReply::TimeoutError:
        return u"The request to the service timed out."_s;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return u"The network connection appears to be offline."_s;
    case QNetworkReply::OperationCanceledError:
        return u"The request to the service was cancelled."_s;
    case QNetworkReply::SslHandshakeFailedError:
        return u"A secure connection to the service could not be made."_s;
    default:
        return u"The request to the service failed."_s;
    }
}

} // namespace orvella

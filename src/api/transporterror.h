#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <exception>

namespace orvella {

// A request that got no whole HTTP answer: the network failed, a time-out
// ran out, the reply grew past the request's limit, or the request was
// refused before sending (it would have carried the token over a connection
// that is not secure, or a header of it was unsafe to send). Its text never
// holds the address, the token or anything else from the request.
class TransportError : public std::exception
{
public:
    static TransportError fromNetworkError(QNetworkReply::NetworkError error);
    // Our own time-out ran out; told apart from a deliberate cancel.
    static TransportError timedOut();
    // Nothing was sent: the token may only travel over https or to this machine.
    static TransportError insecureConnection();
    // The reply said, or showed, that it is longer than the request allows.
    static TransportError tooLarge();
    // Nothing was sent: a header value held a control character.
    static TransportError unsafeHeader();
    // Nothing was sent: the credentials it was to carry were withdrawn (a
    // sign-out) while it waited for a connection.
    static TransportError withdrawn();
    // The connection was never made (refused, or no such host) for a request
    // that cannot be sent twice: none of it reached the service.
    static TransportError neverConnected(QNetworkReply::NetworkError error);

    // For our time-out this is TimeoutError, never OperationCanceledError.
    QNetworkReply::NetworkError networkError() const { return m_error; }
    bool isOurTimeout() const { return m_reason == Reason::TimedOut; }
    bool isInsecureConnection() const { return m_reason == Reason::InsecureConnection; }
    bool isTooLarge() const { return m_reason == Reason::TooLarge; }
    bool isUnsafeHeader() const { return m_reason == Reason::UnsafeHeader; }
    bool isWithdrawn() const { return m_reason == Reason::Withdrawn; }
    bool reachedNothing() const { return m_reason == Reason::NeverConnected; }

    QString description() const;
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    enum class Reason {
        Network,
        TimedOut,
        InsecureConnection,
        TooLarge,
        UnsafeHeader,
        Withdrawn,
        NeverConnected,
    };

    TransportError(Reason reason, QNetworkReply::NetworkError error);

    Reason m_reason;
    QNetworkReply::NetworkError m_error;
    QByteArray m_utf8;
};

} // namespace orvella

#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <exception>

namespace orvella {

// A request that got no HTTP answer: the network failed, the time-out ran
// out, or the request was refused before sending because it would have
// carried the token over a connection that is not secure. Its text never
// holds the address, the token or anything else from the request.
class TransportError : public std::exception
{
public:
    static TransportError fromNetworkError(QNetworkReply::NetworkError error);
    // Our own time-out ran out; told apart from a deliberate cancel.
    static TransportError timedOut();
    // Nothing was sent: the token may only travel over https or to this machine.
    static TransportError insecureConnection();

    // For our time-out this is TimeoutError, never OperationCanceledError.
    QNetworkReply::NetworkError networkError() const { return m_error; }
    bool isOurTimeout() const { return m_reason == Reason::TimedOut; }
    bool isInsecureConnection() const { return m_reason == Reason::InsecureConnection; }

    QString description() const;
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    enum class Reason {
        Network,
        TimedOut,
        InsecureConnection,
    };

    TransportError(Reason reason, QNetworkReply::NetworkError error);

    Reason m_reason;
    QNetworkReply::NetworkError m_error;
    QByteArray m_utf8;
};

} // namespace orvella

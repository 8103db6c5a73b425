#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <optional>
#include <utility>

class QNetworkAccessManager;

namespace orvella {

struct HttpRequest
{
    QByteArray method = "GET";
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body;
};

struct HttpResponse
{
    // 0 when the reply carried no HTTP status.
    int status = 0;
    QByteArray body;
};

// Sends one request through the program's single network session and waits
// for the whole reply. An HTTP answer of any status is a response; only a
// request that got no HTTP answer throws (TransportError).
class HttpTransport
{
public:
    static constexpr std::chrono::milliseconds defaultTimeout = std::chrono::seconds(60);

    explicit HttpTransport(QNetworkAccessManager *session,
                           std::chrono::milliseconds timeout = defaultTimeout);

    // The object may go away while the request runs: nothing of it is used
    // after the request has been handed to the session.
    QCoro::Task<HttpResponse> send(HttpRequest request) const;

    // A request with an "Authorization" header goes only over https, or over
    // plain http to this machine (the local stand-in of the service).
    static bool maySendCredentials(const QUrl &url);

    std::chrono::milliseconds timeout() const { return m_timeout; }

private:
    QPointer<QNetworkAccessManager> m_session;
    std::chrono::milliseconds m_timeout;
};

} // namespace orvella

#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class QNetworkAccessManager;

namespace orvella {

class NetworkSession;

// The most a reply's body may hold unless its request says otherwise.
inline constexpr qint64 defaultReplyLimit = qint64(16) << 20;

// The most the network session holds of a reply we have not taken yet: it
// reads no more from the socket until we do.
inline constexpr qint64 replyReadBuffer = qint64(4) << 20;

struct HttpRequest
{
    QByteArray method = "GET";
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // The value of the "Authorization" header, asked for when a connection is
    // free for the request rather than when it is made. None means the
    // credentials were withdrawn meanwhile: nothing is sent.
    std::function<std::optional<QByteArray>()> authorization;
    std::optional<QByteArray> body;
    // A longer reply ends the request: announced, it is refused at once;
    // streamed, it is cut off as soon as it passes the limit.
    qint64 replyLimit = defaultReplyLimit;
    // The reply is a credential (a sign-in exchange): the request goes only
    // where a token may go, though it carries none itself.
    bool exchangesCredentials = false;
};

struct HttpResponse
{
    // 0 when the reply carried no HTTP status.
    int status = 0;
    QByteArray body;
};

// Sends one request through the program's single network session and waits
// for the whole reply. An HTTP answer of any status is a response; only a
// request that got no whole HTTP answer throws (TransportError).
//
// A request ends when nothing moves for `timeout`, and in any case once
// `deadline` has passed since it was sent, so that a reply trickling in can
// hold nothing up for ever. Waiting for a free connection (RequestSlots)
// counts as nothing moving.
class HttpTransport
{
public:
    static constexpr std::chrono::milliseconds defaultTimeout = std::chrono::seconds(60);
    static constexpr std::chrono::milliseconds defaultDeadline = std::chrono::minutes(2);

    explicit HttpTransport(QNetworkAccessManager *session,
                           std::chrono::milliseconds timeout = defaultTimeout,
                           std::chrono::milliseconds deadline = defaultDeadline);
    // Asks `session` for the network session when a request is sent; it outlives the transport.
    explicit HttpTransport(NetworkSession &session, std::chrono::milliseconds timeout = defaultTimeout,
                           std::chrono::milliseconds deadline = defaultDeadline);

    // The object may go away while the request runs: nothing of it is used
    // after the request has been handed to the session.
    QCoro::Task<HttpResponse> send(HttpRequest request) const;

    // A request with an "Authorization" header, or one that exchangesCredentials,
    // goes only over https, or over plain http to this machine (the local
    // stand-in of the service).
    static bool maySendCredentials(const QUrl &url);

    std::chrono::milliseconds timeout() const { return m_timeout; }
    std::chrono::milliseconds deadline() const { return m_deadline; }

private:
    QPointer<QNetworkAccessManager> m_session;
    NetworkSession *m_lazySession = nullptr;
    std::chrono::milliseconds m_timeout;
    std::chrono::milliseconds m_deadline;
};

} // namespace orvella

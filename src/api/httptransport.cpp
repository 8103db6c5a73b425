#include "api/httptransport.h"

#include "api/networksession.h"

#include "api/requestslots.h"
#include "api/singleusebody.h"
#include "api/transporterror.h"

#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

bool carriesCredentials(const HttpRequest &request)
{
    if (request.exchangesCredentials || request.authorization)
        return true;
    for (const auto &[name, value] : request.headers) {
        if (name.compare("Authorization", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A line break in a value would end the header early and start one of the
// value's own choosing; no value we send has any reason to hold a control
// character at all.
bool unsafeInHeader(const QByteArray &bytes)
{
    return std::any_of(bytes.cbegin(), bytes.cend(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

bool hasUnsafeHeader(const HttpRequest &request)
{
    return std::any_of(request.headers.cbegin(), request.headers.cend(), [](const auto &header) {
        return unsafeInHeader(header.first) || unsafeInHeader(header.second);
    });
}

// Qt also flags 3xx, 4xx and 5xx answers as errors. Those answers are still
// responses: their status decides what they mean. A redirect that names no
// usable address is one of them, though Qt calls it a protocol error.
bool errorOnlyMirrorsStatus(QNetworkReply::NetworkError error, int status)
{
    const int code = int(error);
    if (error == QNetworkReply::ProtocolUnknownError && status >= 300 && status < 400)
        return true;
    return error == QNetworkReply::InsecureRedirectError || error == QNetworkReply::TooManyRedirectsError ||
        (code >= QNetworkReply::ContentAccessDenied && code <= QNetworkReply::UnknownContentError) ||
        error == QNetworkReply::ProtocolInvalidOperationError ||
        (code >= QNetworkReply::InternalServerError && code <= QNetworkReply::UnknownServerError);
}

// Whether Qt may send the request again on a new connection by itself:
// only one without a body, since every body goes as a SingleUseBody.
bool resendable(const HttpRequest &what)
{
    return !what.body && what.method != "POST";
}

QNetworkReply *start(QNetworkAccessManager &session, QNetworkRequest request, const HttpRequest &what)
{
    if (resendable(what)) {
        if (what.method == "GET")
            return session.get(request);
        return session.sendCustomRequest(request, what.method);
    }

    // A POST without a body still says so ("Content-Length: 0"): some front
    // ends refuse one that does not. Qt may not send the body a second time
    // on its own (see SingleUseBody).
    const QByteArray bytes = what.body.value_or(QByteArray());
    request.setHeader(QNetworkRequest::ContentLengthHeader, bytes.size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto *body = new SingleUseBody(bytes);
    // DELETE with a body has no dedicated call.
    QNetworkReply *reply = what.method == "POST" ? session.post(request, body)
                                                 : session.sendCustomRequest(request, what.method, body);
    body->setParent(reply);
    // A redirect's head arrives before Qt rewinds the body to follow it:
    // that answer says the service did not act and where to send it instead.
    // (Only redirects within the origin are followed; see send().)
    QObject::connect(reply, &QNetworkReply::metaDataChanged, body, [reply, body] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300 && status < 400)
            body->allowRewind();
    });
    return reply;
}

// Qt could not send the request again because its body cannot be rewound:
// the connection closed before any answer, which is what the caller hears.
QNetworkReply::NetworkError reportedError(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::ContentReSendError ? QNetworkReply::RemoteHostClosedError : error;
}

struct ReleaseReply
{
    QPointer<QNetworkReply> reply;
    ~ReleaseReply()
    {
        if (reply)
            reply->deleteLater();
    }
};

} // namespace

HttpTransport::HttpTransport(QNetworkAccessManager *session, std::chrono::milliseconds timeout,
                             std::chrono::milliseconds deadline)
    : m_session(session)
    , m_timeout(timeout)
    , m_deadline(deadline)
{
}

HttpTransport::HttpTransport(NetworkSession &session, std::chrono::milliseconds timeout,
                             std::chrono::milliseconds deadline)
    : m_lazySession(&session)
    , m_timeout(timeout)
    , m_deadline(deadline)
{
}

bool HttpTransport::maySendCredentials(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        return true;
    if (scheme != u"http")
        return false;
    const QString host = url.host();
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QCoro::Task<HttpResponse> HttpTransport::send(HttpRequest request) const
{
    if (carriesCredentials(request) && !maySendCredentials(request.url))
        throw TransportError::insecureConnection();
    if (hasUnsafeHeader(request))
        throw TransportError::unsafeHeader();

    // Copied before the first suspension: `this` may be gone afterwards.
    const QPointer<QNetworkAccessManager> session =
        m_lazySession ? QPointer<QNetworkAccessManager>(m_lazySession->get()) : m_session;
    const std::chrono::milliseconds timeout = m_timeout;
    const std::chrono::milliseconds deadline = m_deadline;
    const qint64 limit = request.replyLimit;
    if (!session)
        throw TransportError::fromNetworkError(QNetworkReply::OperationCanceledError);

    // While every connection is taken the request waits here, unsigned. The
    // wait is time in which nothing moves, and counts against the deadline.
    QElapsedTimer sinceAsked;
    sinceAsked.start();
    RequestSlots &pool = RequestSlots::of(*session);
    const RequestSlots::Outcome outcome = co_await pool.take(std::min(timeout, deadline));
    if (outcome == RequestSlots::Outcome::TimedOut)
        throw TransportError::timedOut();
    if (outcome == RequestSlots::Outcome::Closed)
        throw TransportError::fromNetworkError(QNetworkReply::OperationCanceledError);
    const HeldRequestSlot held(pool);
    if (!session)
        throw TransportError::fromNetworkError(QNetworkReply::OperationCanceledError);
    const auto remaining = deadline - std::chrono::milliseconds(sinceAsked.elapsed());
    if (remaining.count() <= 0)
        throw TransportError::timedOut();

    QNetworkRequest networkRequest(request.url);
    // A redirect must never carry the token to another origin.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::SameOriginRedirectPolicy);
    for (const auto &[name, value] : std::as_const(request.headers))
        networkRequest.setRawHeader(name, value);
    if (request.authorization) {
        const std::optional<QByteArray> credentials = request.authorization();
        if (!credentials)
            throw TransportError::withdrawn();
        if (unsafeInHeader(*credentials))
            throw TransportError::unsafeHeader();
        networkRequest.setRawHeader("Authorization", *credentials);
    }

    ReleaseReply guard {start(*session, networkRequest, request)};
    QNetworkReply *reply = guard.reply;
    // Qt's network thread reads the socket on its own: unbounded, it can pile
    // up hundreds of megabytes of a fast endless reply before the checks
    // below see the first of them. Bounded, it stops reading until we take
    // what it holds.
    reply->setReadBufferSize(replyReadBuffer);
    // A request with a body is only handed to that thread from the event
    // loop, after this returns, and the size said above reaches nobody:
    // without it the thread reads a fast reply unbounded until the reply's
    // head has come back here, which on loopback is gigabytes. Said again
    // from the loop, it comes right after the hand-over, before any reading.
    QMetaObject::invokeMethod(
        reply, [reply] { reply->setReadBufferSize(replyReadBuffer); }, Qt::QueuedConnection);

    // Our own time-out, restarted whenever data moves, so that a slow but
    // live transfer is not cut off. Qt's transfer time-out would end as a
    // cancel, which must not be mistaken for a time-out or the other way round.
    // The deadline is never restarted: a trickle keeps the idle timer from
    // running out, not the deadline.
    bool timedOut = false;
    bool tooLarge = false;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(timeout);
    QTimer overall;
    overall.setSingleShot(true);
    overall.setInterval(remaining);
    const auto giveUp = [reply, &timedOut] {
        timedOut = true;
        reply->abort();
    };
    QObject::connect(&idle, &QTimer::timeout, reply, giveUp);
    QObject::connect(&overall, &QTimer::timeout, reply, giveUp);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &idle, [&idle] { idle.start(); });
    QObject::connect(reply, &QNetworkReply::uploadProgress, &idle, [&idle] { idle.start(); });

    // The body is taken out of the reply as it arrives, so that nothing but
    // what we hold counts, and the transfer stops the moment it passes the
    // limit: no more than the limit is ever kept.
    QByteArray received;
    const auto refuse = [reply, &tooLarge] {
        tooLarge = true;
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &idle, [reply, limit, refuse] {
        // Said again now that the session's reading has started: said before,
        // it may not have reached the thread that reads.
        reply->setReadBufferSize(replyReadBuffer);
        bool known = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced > limit)
            refuse();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &idle, [reply, limit, refuse, &received, &tooLarge] {
        if (tooLarge)
            return;
        if (reply->bytesAvailable() > limit - received.size()) {
            refuse();
            return;
        }
        received += reply->readAll();
    });
    // What the session has counted, read or not, also ends a reply past its limit.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &idle,
                     [limit, refuse, &tooLarge](qint64 bytes, qint64) {
                         if (!tooLarge && bytes > limit)
                             refuse();
                     });
    idle.start();
    overall.start();

    co_await reply;
    idle.stop();
    overall.stop();

    if (tooLarge)
        throw TransportError::tooLarge();
    if (timedOut)
        throw TransportError::timedOut();
    if (!guard.reply)
        throw TransportError::fromNetworkError(QNetworkReply::OperationCanceledError);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reportedError(reply->error());
    if (status.isValid() && error != QNetworkReply::NoError && !errorOnlyMirrorsStatus(error, status.toInt()))
        throw TransportError::fromNetworkError(error); // e.g. the connection broke mid-body
    if (!status.isValid() && error != QNetworkReply::NoError) {
        // Qt connects again and sends once more only what it can send twice.
        // A request it cannot has had this one connection: refused or never
        // found, it left nothing at the service.
        if (!resendable(request) &&
            (error == QNetworkReply::ConnectionRefusedError || error == QNetworkReply::HostNotFoundError))
            throw TransportError::neverConnected(error);
        throw TransportError::fromNetworkError(error);
    }
    // Whatever came with the end of the reply and no signal of its own.
    if (reply->bytesAvailable() > limit - received.size())
        throw TransportError::tooLarge();
    received += reply->readAll();
    co_return HttpResponse {status.isValid() ? status.toInt() : 0, std::move(received)};
}

} // namespace orvella

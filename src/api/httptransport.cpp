#include "api/httptransport.h"

#include "api/singleusebody.h"
#include "api/transporterror.h"

#include <QCoroNetworkReply>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

bool carriesCredentials(const HttpRequest &request)
{
    for (const auto &[name, value] : request.headers) {
        if (name.compare("Authorization", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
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

QNetworkReply *start(QNetworkAccessManager &session, QNetworkRequest request, const HttpRequest &what)
{
    if (!what.body && what.method == "GET")
        return session.get(request);
    if (!what.body && what.method != "POST")
        return session.sendCustomRequest(request, what.method);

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

HttpTransport::HttpTransport(QNetworkAccessManager *session, std::chrono::milliseconds timeout)
    : m_session(session)
    , m_timeout(timeout)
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

    // Copied before the first suspension: `this` may be gone afterwards.
    const QPointer<QNetworkAccessManager> session = m_session;
    const std::chrono::milliseconds timeout = m_timeout;
    if (!session)
        throw TransportError::fromNetworkError(QNetworkReply::OperationCanceledError);

    QNetworkRequest networkRequest(request.url);
    // A redirect must never carry the token to another origin.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::SameOriginRedirectPolicy);
    for (const auto &[name, value] : std::as_const(request.headers))
        networkRequest.setRawHeader(name, value);

    ReleaseReply guard {start(*session, networkRequest, request)};
    QNetworkReply *reply = guard.reply;

    // Our own time-out, restarted whenever data moves, so that a slow but
    // live transfer is not cut off. Qt's transfer time-out would end as a
    // cancel, which must not be mistaken for a time-out or the other way round.
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(timeout);
    QObject::connect(&timer, &QTimer::timeout, reply, [reply, &timedOut] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &timer, [&timer] { timer.start(); });
    QObject::connect(reply, &QNetworkReply::uploadProgress, &timer, [&timer] { timer.start(); });
    timer.start();

    co_await reply;
    timer.stop();

    if (timedOut)
        throw TransportError::timedOut();
    if (!guard.reply)
        throw TransportError::fromNetworkError(QNetworkReply::OperationCanceledError);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reportedError(reply->error());
    if (status.isValid()) {
        if (error != QNetworkReply::NoError && !errorOnlyMirrorsStatus(error, status.toInt()))
            throw TransportError::fromNetworkError(error); // e.g. the connection broke mid-body
        co_return HttpResponse {status.toInt(), reply->readAll()};
    }
    if (error != QNetworkReply::NoError)
        throw TransportError::fromNetworkError(error);
    co_return HttpResponse {0, reply->readAll()};
}

} // namespace orvella

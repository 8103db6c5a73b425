/*
 * Runs an HTTP server on the local machine that answers as the service would, or as a test scripts
 * it. While the service is up, each request is recorded in dispatch(), which looks for a script
 * and then replies at once, later, in part or not at all. The normal reply comes from answer(),
 * which checks the token where the route asks for one and runs the route's handler. Held and
 * delayed requests keep their responder alive until their turn comes, and the client's connection
 * is checked again before anything is written.
 */
#include "standinservice.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella::testsupport {

namespace {

QString methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return u"GET"_s;
    case QHttpServerRequest::Method::Post:
        return u"POST"_s;
    case QHttpServerRequest::Method::Put:
        return u"PUT"_s;
    case QHttpServerRequest::Method::Delete:
        return u"DELETE"_s;
    case QHttpServerRequest::Method::Patch:
        return u"PATCH"_s;
    case QHttpServerRequest::Method::Head:
        return u"HEAD"_s;
    case QHttpServerRequest::Method::Options:
        return u"OPTIONS"_s;
    default:
        return u"OTHER"_s;
    }
}

// Routes and scripts share this key, for example "GET api/people"; the path has no leading slash.
QString routeKey(const QString &method, const QString &path)
{
    return method + u' ' + path;
}

RecordedRequest record(const QHttpServerRequest &request)
{
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    // Only the one leading "/" goes, so that a doubled slash still shows.
    recorded.path = request.url().path();
    if (recorded.path.startsWith(u'/'))
        recorded.path.remove(0, 1);
    recorded.query = request.url().query(QUrl::FullyEncoded);
    for (const auto &[name, value] : request.headers())
        recorded.headers.append({name, value});
    recorded.body = request.body();
    return recorded;
}

void writeHead(QHttpServerResponder &responder, const StandInReply &reply)
{
    // Written piece by piece so that any status (199, 299, ...) and any
    // extra header can be sent.
    responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
    if (!reply.body.isEmpty())
        responder.writeHeader("Content-Type", reply.contentType);
    for (const auto &[name, value] : reply.headers)
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
}

void writeReply(QHttpServerResponder &responder, const StandInReply &reply)
{
    writeHead(responder, reply);
    responder.writeBody(reply.body);
}

void writeHalfAndClose(QHttpServerResponder &responder, const StandInReply &reply)
{
    writeHead(responder, reply);
    // A body of 101 bytes is announced as 101 and 50 are sent. disconnectFromHost() lets these go
    // out before closing, where abort() would throw them away.
    responder.writeBody(reply.body.left(reply.body.size() / 2));
    responder.socket()->disconnectFromHost();
}

// A count of 2 goes to 1, then to 0, and from then on the script stays in its table but no longer
// applies. A count of -1 is not run down.
bool consume(StandInScript &script)
{
    if (script.times == 0)
        return false;
    if (script.times > 0)
        --script.times;
    return true;
}

} // namespace

StandInService::StandInService(const Clock *clock, QObject *parent)
    : QObject(parent)
    , m_list(clock)
{
    // No route is given to m_server itself, so requests count as missing there and arrive in
    // dispatch(), where they can be recorded and scripted.
    m_server.setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        dispatch(request, std::move(responder));
    });
    installStoreEndpoint(*this);
    installAuthEndpoints(*this);
    installAccountEndpoints(*this);
    installBriefingEndpoints(*this);
    installCreditsEndpoint(*this);
    installPeopleEndpoint(*this);
    installShareEndpoint(*this);
    installSmartInsertEndpoint(*this);
}

StandInService::~StandInService() = default;

bool StandInService::listen(quint16 port)
{
    // The port really opened, or 0 on failure. baseURL() and setDown() both depend on it.
    m_port = m_server.listen(QHostAddress::LocalHost, port);
    return m_port != 0;
}

QUrl StandInService::baseURL() const
{
    QUrl url;
    url.setScheme(u"http"_s);
    url.setHost(u"127.0.0.1"_s);
    url.setPort(m_port);
    return url;
}

void StandInService::route(const QString &method, const QString &path, Handler handler, Auth auth)
{
    m_routes.insert(routeKey(method, path), Route {std::move(handler), auth});
}

void StandInService::script(const QString &method, const QString &path, StandInScript script)
{
    m_scripts.insert(routeKey(method, path), std::move(script));
}

void StandInService::scriptProcedure(const QString &procedure, StandInScript script)
{
    m_procedureScripts.insert(procedure, std::move(script));
}

void StandInService::clearScripts()
{
    m_scripts.clear();
    m_procedureScripts.clear();
}

void StandInService::setDown(bool down)
{
    if (down == m_down)
        return;
    m_down = down;
    // Closing stops new connections only; requests on open ones are cut off in dispatch() by
    // m_down. Coming back uses the same port, so URLs handed out earlier still lead here.
    for (QTcpServer *server : m_server.servers()) {
        if (down)
            server->close();
        else
            server->listen(QHostAddress::LocalHost, m_port);
    }
}

QList<RecordedRequest> StandInService::requestsTo(const QString &path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : m_requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

// A script for the procedure comes before one for the path, and only the one that is used loses a
// count. The result is a copy, so later changes to the tables do not touch it.
std::optional<StandInScript> StandInService::takeScript(const RecordedRequest &request)
{
    if (request.path == u"api/store") {
        const auto found = m_procedureScripts.find(request.procedure());
        if (found != m_procedureScripts.end() && consume(*found))
            return *found;
    }
    const auto found = m_scripts.find(routeKey(request.method, request.path));
    if (found != m_scripts.end() && consume(*found))
        return *found;
    return std::nullopt;
}

// Runs the handler with all its effects, so a caller decides by this call whether and when a
// request is carried out. An unknown route gives 404 before any token is looked at.
StandInReply StandInService::answer(const RecordedRequest &request)
{
    const auto found = m_routes.constFind(routeKey(request.method, request.path));
    if (found == m_routes.cend())
        return StandInReply::error(404, u"no such endpoint"_s);
    if (found->auth == Auth::BearerToken) {
        const QString bearer = request.bearer();
        // bearer() is empty both without the header and with an empty token, so the header is
        // checked as well.
        if (!request.header("Authorization").startsWith("Bearer ") || !m_tokens.accepts(bearer))
            return StandInReply::error(401, u"invalid token"_s);
        m_tokens.markUsed(bearer, m_list.now());
    }
    return found->handler(request);
}

void StandInService::dispatch(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    if (m_down) {
        responder.socket()->abort();
        return;
    }
    const RecordedRequest recorded = record(request);
    // Recorded before the script is looked up, so dropped and stalled requests are in the list
    // too. A slot connected directly to requestReceived() can still set a script for this very
    // request.
    m_requests.append(recorded);
    Q_EMIT requestReceived();

    const std::optional<StandInScript> script = takeScript(recorded);
    if (!script) {
        writeReply(responder, answer(recorded));
        return;
    }
    switch (script->action) {
    case StandInScript::Action::Drop:
        responder.socket()->abort();
        return;
    case StandInScript::Action::CutShort:
        writeHalfAndClose(responder, script->reply ? *script->reply : answer(recorded));
        return;
    case StandInScript::Action::Stream:
        startStream(script->stream.value_or(StandInStream {}), script->reply.value_or(StandInReply {}),
                    std::move(responder));
        return;
    case StandInScript::Action::Stall:
        // A responder that goes away without writing leaves the connection
        // open and the client waiting.
        return;
    case StandInScript::Action::Hold: {
        // Taken before the responder is moved away. The QPointer turns null if the socket is
        // deleted while the request waits.
        const QPointer<QTcpSocket> socket = responder.socket();
        m_held.append({std::make_shared<QHttpServerResponder>(std::move(responder)), socket, recorded,
                       script->reply});
        return;
    }
    case StandInScript::Action::Respond:
        // Here answer() runs now: if the list is at version 3 and moves to 4 during the delay, a
        // reply that carries the version still says 3. Without answerOnArrival the handler runs
        // when the delay is over and sees 4.
        if (script->delay.count() > 0 && script->answerOnArrival)
            respondLater(script->delay, recorded, script->reply ? *script->reply : answer(recorded),
                         std::move(responder));
        else if (script->delay.count() > 0)
            respondLater(script->delay, recorded, script->reply, std::move(responder),
                         script->servedAfterHangUp);
        else
            writeReply(responder, script->reply ? *script->reply : answer(recorded));
        return;
    }
}

QList<RecordedRequest> StandInService::heldRequests() const
{
    QList<RecordedRequest> held;
    for (const Held &entry : m_held)
        held.append(entry.request);
    return held;
}

void StandInService::release(qsizetype index, Release how)
{
    // Taken out before anything is answered, so later entries move up by one. `index` must be a
    // valid place in heldRequests().
    const Held held = m_held.takeAt(index);
    const bool connected = held.socket && held.socket->state() == QAbstractSocket::ConnectedState && !m_down;
    switch (how) {
    case Release::Serve: {
        // Without a prepared reply, the handler runs even when the client has hung up: the change
        // is made and only the answer is lost.
        const StandInReply reply = held.reply ? *held.reply : answer(held.request);
        if (connected)
            writeReply(*held.responder, reply);
        else if (held.socket)
            held.socket->abort();
        return;
    }
    case Release::Refuse:
        if (connected)
            writeReply(*held.responder, StandInReply::error(400, u"refused"_s));
        else if (held.socket)
            held.socket->abort();
        return;
    case Release::Fail:
        if (connected)
            writeReply(*held.responder, StandInReply::text(503, "busy"));
        else if (held.socket)
            held.socket->abort();
        return;
    case Release::DropServed:
        // Run for its effects alone; the client sees a broken connection although the request was
        // carried out.
        answer(held.request);
        [[fallthrough]];
    case Release::DropUnserved:
        if (held.socket)
            held.socket->abort();
        return;
    }
}

void StandInService::startStream(const StandInStream &stream, const StandInReply &reply,
                                 QHttpServerResponder &&responder)
{
    // Written straight to the socket: the responder knows only whole bodies.
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    const QPointer<QTcpSocket> socket = held->socket();
    const bool chunked = !stream.announcedLength;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Streamed\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    head += chunked ? QByteArray("Transfer-Encoding: chunked\r\n")
                    : "Content-Length: " + QByteArray::number(*stream.announcedLength) + "\r\n";
    head += "\r\n";
    socket->write(head);

    ++m_runningStreams;
    auto *pacer = new QTimer(this);
    auto sent = std::make_shared<qint64>(0);
    connect(pacer, &QTimer::timeout, this, [this, pacer, held, socket, stream, chunked, sent] {
        const bool gone = !socket || socket->state() != QAbstractSocket::ConnectedState || m_down;
        // A total of -1 is never reached. A total of 0 is reached on the first tick, so the head
        // goes out and no body follows.
        const bool allSent = stream.total >= 0 && *sent >= stream.total;
        if (gone || allSent) {
            if (!gone && chunked)
                socket->write("0\r\n\r\n");
            // The connection stays as it is: open unless the client closed it.
            pacer->stop();
            pacer->deleteLater();
            --m_runningStreams;
            return;
        }
        // What the client has not taken yet stays with the socket: no more
        // is piled up behind it than one generous buffer.
        if (socket->bytesToWrite() >= (qint64(1) << 20))
            return;
        do {
            // A total of 100000 in chunks of 65536 goes out as 65536 and then 34464. With no
            // interval the next size is 0, which leaves the loop, and the following tick ends the
            // stream.
            const qint64 size =
                stream.total >= 0 ? std::min(stream.chunk, stream.total - *sent) : stream.chunk;
            if (size <= 0)
                break;
            const QByteArray piece(size, 'x');
            if (chunked)
                socket->write(QByteArray::number(size, 16) + "\r\n" + piece + "\r\n");
            else
                socket->write(piece);
            *sent += size;
            m_streamedBytes += size;
        } while (stream.interval.count() == 0 && socket->bytesToWrite() < (qint64(1) << 20));
    });
    // With an interval of 0 the timer fires on each pass of the event loop, so other requests
    // still get their turn.
    pacer->start(stream.interval);
}

void StandInService::releaseHeld()
{
    // Emptied first, so no entry can be answered twice. Unlike release() with Serve, the handler
    // does not run for a client that has hung up.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &one : held) {
        if (one.socket && one.socket->state() == QAbstractSocket::ConnectedState && !m_down)
            writeReply(*one.responder, one.reply ? *one.reply : answer(one.request));
    }
}

void StandInService::respondLater(std::chrono::milliseconds delay, const RecordedRequest &request,
                                  std::optional<StandInReply> reply, QHttpServerResponder &&responder,
                                  bool servedAfterHangUp)
{
    auto waiting = std::make_shared<QHttpServerResponder>(std::move(responder));
    const QPointer<QTcpSocket> socket = waiting->socket();
    m_waiting.push_back(waiting);
    // With `this` as context the call is dropped if the service is destroyed first. An unset
    // `reply` means that answer() runs when the delay is over.
    QTimer::singleShot(delay, this, [this, waiting, socket, request, reply, servedAfterHangUp] {
        std::erase(m_waiting, waiting);
        // The client may have given up meanwhile; then nothing happens, as
        // with a real service whose answer finds the connection gone,
        // unless the service goes on with what it started.
        if (socket && socket->state() == QAbstractSocket::ConnectedState && !m_down)
            writeReply(*waiting, reply ? *reply : answer(request));
        else if (servedAfterHangUp && !m_down)
            answer(request);
    });
}

} // namespace orvella::testsupport

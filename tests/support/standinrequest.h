#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>
#include <utility>

namespace orvella::testsupport {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// One request as it reached the stand-in service.
struct RecordedRequest
{
    QString method; // "GET", "POST", "DELETE", ...
    QString path; // without the leading "/", e.g. "api/store"
    QString query;
    HeaderList headers;
    QByteArray body;

    bool hasHeader(QByteArrayView name) const;
    // The value of a header (names compare without letter case); empty when absent.
    QByteArray header(QByteArrayView name) const;
    // The body read as JSON; undefined when it is not JSON.
    QJsonValue json() const;
    // The body's JSON object; empty when the body is no object.
    QJsonObject object() const;
    // The text under `key` of the body's object; nothing when it is not text.
    std::optional<QString> text(const QString &key) const;
    // The token of "Authorization: Bearer <token>"; empty without one.
    QString bearer() const;
    // For a call of the store endpoint: its "method" and "args".
    QString procedure() const;
    QJsonArray args() const;
};

// What the stand-in answers.
struct StandInReply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    HeaderList headers;

    static StandInReply json(const QJsonValue &value, int status = 200);
    static StandInReply text(int status, QByteArray body);
    // {"error": message}, the service's way of saying no.
    static StandInReply error(int status, const QString &message);
    // The store endpoint's answer: {"result": ..., "version": ...}.
    static StandInReply envelope(const QJsonValue &result, qint64 version);
};

// A reply body sent piece by piece, for replies that are too long or too
// slow: `chunk` bytes every `interval` (0: as fast as the client reads).
struct StandInStream
{
    // Sent as "Content-Length"; without one the body goes out chunked.
    std::optional<qint64> announcedLength {};
    // Bytes of body to send, then the connection stays open; -1 sends until
    // the client hangs up.
    qint64 total = -1;
    qint64 chunk = 64 * 1024;
    std::chrono::milliseconds interval {0};
};

// A test's instruction for the requests that match it, in place of what the
// service would normally do.
struct StandInScript
{
    enum class Action {
        Respond, // answer: with `reply` when set, else as the service would
        Drop, // close the connection without answering
        Stall, // accept the request and never answer
        CutShort, // announce the whole reply, send half of its body, close
        Stream, // answer `reply`'s status with the body `stream` describes
        Hold, // accept the request; answer it when the test releases it
    };

    Action action = Action::Respond;
    std::optional<StandInReply> reply;
    std::chrono::milliseconds delay {0};
    int times = -1; // how many requests it applies to; -1 for all
    // With a delay: answered as the service stood when the request came,
    // sent later; without, the request itself is held back.
    bool answerOnArrival = false;
    std::optional<StandInStream> stream {};
    // With a delay: carried out when the delay is over even if the client
    // has hung up meanwhile, as a slow service finishes what it started.
    bool servedAfterHangUp = false;

    static StandInScript respond(StandInReply reply) { return {Action::Respond, std::move(reply), {}, -1}; }
    static StandInScript delayBy(std::chrono::milliseconds delay) { return {Action::Respond, {}, delay, -1}; }
    static StandInScript drop() { return {Action::Drop, {}, {}, -1}; }
    static StandInScript stall() { return {Action::Stall, {}, {}, -1}; }
    // Kept until StandInService::releaseHeld(), then answered with `reply`,
    // or as the service would at that moment.
    static StandInScript held(std::optional<StandInReply> reply = std::nullopt)
    {
        return {Action::Hold, std::move(reply), {}, -1};
    }
    static StandInScript hold() { return held(); }
    // An answer read at once and slow on its way back, overtaken by later ones.
    static StandInScript answeredThenHeld(std::chrono::milliseconds delay)
    {
        return {Action::Respond, {}, delay, -1, true};
    }
    // Held back for `delay`, then carried out whether or not anyone still waits.
    static StandInScript slowlyServed(std::chrono::milliseconds delay)
    {
        StandInScript script {Action::Respond, {}, delay, -1};
        script.servedAfterHangUp = true;
        return script;
    }
    static StandInScript cutShort(StandInReply reply) { return {Action::CutShort, std::move(reply), {}, -1}; }
    // A 200 whose body is streamed as `stream` says.
    static StandInScript streamed(StandInStream stream)
    {
        return {Action::Stream, StandInReply::text(200, {}), {}, -1, false, stream};
    }
    // A 200 that claims a body of `length` bytes and sends none of it.
    static StandInScript announcing(qint64 length) { return streamed({length, 0}); }

    StandInScript after(std::chrono::milliseconds wait) &&
    {
        delay = wait;
        return std::move(*this);
    }
    StandInScript once() &&
    {
        times = 1;
        return std::move(*this);
    }
};

} // namespace orvella::testsupport

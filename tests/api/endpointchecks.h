#pragma once

// Shared table checks of the account-level endpoint tests: what a call puts
// on the wire, and how it ended, told in a few words that a table can hold.

#include "api/transporterror.h"
#include "apitestfixture.h"
#include "taskrunner.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

#include <functional>

namespace orvella::testsupport {

// One call of the client, its result dropped.
using Call = std::function<QCoro::Task<>(APIClient &)>;

// What a call does when the client has no token.
enum class WithoutToken {
    Refuses, // fails as not configured and sends nothing
    SendsUnsigned, // sends the same request, without "Authorization"
    SendsNothing, // returns quietly and sends nothing
};

} // namespace orvella::testsupport

Q_DECLARE_METATYPE(orvella::testsupport::Call)
Q_DECLARE_METATYPE(orvella::testsupport::WithoutToken)

namespace orvella::testsupport {

// How a call ended: "ok", "unauthorised", "not configured", "server 500: <body>",
// "api decoding: <detail>", "decoding: <description>", "transport",
// "people refusal: <message> [<reason>]", "share refusal: <message>",
// "briefing refused: <reason> / <message>".
inline QString outcomeOf(const std::exception_ptr &exception)
{
    using namespace Qt::StringLiterals;
    if (!exception)
        return u"ok"_s;
    try {
        std::rethrow_exception(exception);
    } catch (const APIError &error) {
        switch (error.kind()) {
        case APIError::Kind::Server:
            return u"server "_s + QString::number(error.status()) + u": "_s + error.body();
        case APIError::Kind::Decoding:
            return u"api decoding: "_s + error.detail();
        case APIError::Kind::NotConfigured:
            return u"not configured"_s;
        case APIError::Kind::Unauthorised:
            return u"unauthorised"_s;
        }
    } catch (const DecodingError &error) {
        return u"decoding: "_s + error.description();
    } catch (const PeopleRefusal &refusal) {
        return u"people refusal: "_s + refusal.message() +
            (refusal.reason() ? u" ["_s + *refusal.reason() + u']' : QString());
    } catch (const ShareRefusal &refusal) {
        return u"share refusal: "_s + refusal.message();
    } catch (const BriefingRefused &refusal) {
        return u"briefing refused: "_s + refusal.reason() + u" / "_s + refusal.message();
    } catch (const TransportError &) {
        return u"transport"_s;
    } catch (...) {
    }
    return u"something else"_s;
}

template<typename T>
QString outcomeOf(const Finished<T> &finished)
{
    return finished.done ? outcomeOf(finished.exception) : QStringLiteral("unfinished");
}

// Expected "decoding" matches any reading failure of the reply itself;
// "decoding: X" one whose description ends in X (it starts with the key path).
inline void verifyOutcome(const QString &actual, const QString &expected)
{
    using namespace Qt::StringLiterals;
    if (expected == u"decoding") {
        QVERIFY2(actual.startsWith(u"decoding: "_s), qPrintable(actual));
        return;
    }
    if (expected.startsWith(u"decoding: "_s)) {
        QVERIFY2(actual.startsWith(u"decoding: "_s), qPrintable(actual));
        QVERIFY2(actual.endsWith(expected.mid(10)), qPrintable(actual));
        return;
    }
    QCOMPARE(actual, expected);
}

// The one answer of the next request to `method path`.
inline void scriptReply(StandInService &service, const QString &method, const QString &path, int status,
                        const QByteArray &body)
{
    service.script(method, path, StandInScript::respond(StandInReply::text(status, body)).once());
}

// Runs the call `start` makes against one scripted answer and checks how it
// ended; gives its value when it succeeded.
template<typename Start>
auto answer(ApiFixture &fixture, const QString &method, const QString &path, int status,
            const QByteArray &body, const QString &outcome, Start start)
{
    scriptReply(*fixture.service, method, path, status, body);
    auto finished = finish(start(*fixture.client));
    verifyOutcome(outcomeOf(finished), outcome);
    return finished.succeeded() ? std::move(finished.value) : decltype(finished.value)();
}

// Every method on every path answers `status` and `body`; each call must end as `outcome`.
inline void verifyEveryCall(ApiFixture &fixture, const QStringList &methods, const QStringList &paths,
                            const QList<Call> &calls, int status, const QByteArray &body,
                            const QString &outcome)
{
    for (const QString &method : methods) {
        for (const QString &path : paths)
            fixture.service->script(method, path, StandInScript::respond(StandInReply::text(status, body)));
    }
    for (const Call &call : calls)
        QCOMPARE(outcomeOf(finish(call(*fixture.client))), outcome);
}

inline QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), QTimeZone::utc());
}

// The columns of a request-shape table: the call, then what reaches the
// service. `query` is null for a URL without any query; `body` is the
// expected JSON text, empty for a request without a body.
inline void requestShapeColumns()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("contentType");
    QTest::addColumn<WithoutToken>("withoutToken");
}

// Runs the row's call with the token and without, and checks what reached
// the service each time.
inline void verifyRequestShape(ApiFixture &fixture)
{
    QFETCH(Call, call);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QByteArray, body);
    QFETCH(bool, contentType);
    QFETCH(WithoutToken, withoutToken);

    StandInService &service = *fixture.service;
    const QString token = service.token();
    service.clearRequests();
    const auto signedRun = finish(call(*fixture.client));
    QVERIFY(signedRun.done);
    QCOMPARE(service.requests().size(), 1);

    const RecordedRequest request = service.requests().constFirst();
    QCOMPARE(request.method, method);
    QCOMPARE(request.path, path);
    QCOMPARE(request.query, query);
    QCOMPARE(request.query.isNull(), query.isNull());
    if (body.isEmpty()) {
        QVERIFY2(request.body.isEmpty(), request.body.constData());
        // Some front ends refuse a POST that does not say how long it is.
        if (method == u"POST")
            QCOMPARE(request.header("Content-Length"), QByteArray("0"));
    } else {
        QJsonParseError error {};
        const QJsonDocument expected = QJsonDocument::fromJson(body, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(request.json(),
                 expected.isObject() ? QJsonValue(expected.object()) : QJsonValue(expected.array()));
        QVERIFY(!request.body.contains('\n'));
    }
    if (contentType)
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    else
        QVERIFY(!request.hasHeader("Content-Type"));
    if (withoutToken == WithoutToken::SendsUnsigned)
        QVERIFY(!request.hasHeader("Authorization"));
    else
        QCOMPARE(request.header("Authorization"), "Bearer " + token.toUtf8());

    for (const std::optional<QString> &missing :
         {std::optional<QString>(), std::optional<QString>(QString())}) {
        fixture.client->setToken(missing);
        service.clearRequests();
        const auto unsignedRun = finish(call(*fixture.client));
        switch (withoutToken) {
        case WithoutToken::Refuses:
            QCOMPARE(outcomeOf(unsignedRun), QStringLiteral("not configured"));
            QVERIFY(service.requests().isEmpty());
            break;
        case WithoutToken::SendsUnsigned:
            QCOMPARE(service.requests().size(), 1);
            QVERIFY(!service.requests().constFirst().hasHeader("Authorization"));
            QCOMPARE(service.requests().constFirst().body, request.body);
            break;
        case WithoutToken::SendsNothing:
            QCOMPARE(outcomeOf(unsignedRun), QStringLiteral("ok"));
            QVERIFY(service.requests().isEmpty());
            break;
        }
    }
    fixture.client->setToken(token);
}

} // namespace orvella::testsupport

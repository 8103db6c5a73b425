// How a reply becomes a result or an error: the status table, the store
// endpoint's envelope and replies that are not what they should be.

#include "api/transporterror.h"
#include "apitestfixture.h"
#include "endpointchecks.h"
#include "taskrunner.h"
#include "testenvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// What a row of the status table demands. Success ends the test as soon as the call has succeeded,
// without reading the description column; Server has the status in the error compared as well as
// its kind.
enum class Expect { Success, Server, Unauthorised, Decoding };

} // namespace

// QTest keeps the cells of a data table by meta type, so the enum has to be known to Qt before it
// can be a column. The macro specialises a Qt template and therefore stands outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Expect)

class TestReplyMapping : public QObject
{
    Q_OBJECT

    ApiFixture m_fixture;

private Q_SLOTS:
    // QTest runs this before each row of a data-driven test, not just once per function. If the
    // start fails, the test function for that row is not run.
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup() { m_fixture.stop(); }

    // The rows sit on both edges of the success range, 199 against 200 and 299 against 300, and
    // then take single codes with a message of their own. The description is compared as a whole,
    // so a row has to spell out the exact text, including the space after the colon when no body
    // follows.
    void statusDecidesTheOutcome_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<Expect>("expect");
        QTest::addColumn<QString>("description");

        const QByteArray json = "application/json";
        const QByteArray text = "text/plain";
        // A 1xx answer carries no body on the wire.
        QTest::newRow("199") << 199 << QByteArray("early") << text << Expect::Server
                             << u"Server error 199: "_s;
        QTest::newRow("200") << 200 << QByteArray(R"({"result":true,"version":4})") << json << Expect::Success
                             << QString();
        QTest::newRow("204 empty") << 204 << QByteArray() << json << Expect::Success << QString();
        // The body is not JSON and the content type is not JSON either, yet the call succeeds:
        // deleteRule needs nothing from the body, so the status alone decides.
        QTest::newRow("299") << 299 << QByteArray("odd but fine") << text << Expect::Success << QString();
        QTest::newRow("300") << 300 << QByteArray("choices") << text << Expect::Server
                             << u"Server error 300: choices"_s;
        // A redirect that names no new address is an answer like any other;
        // Qt stops reading at a redirect's head, so there is no body to quote.
        for (const int redirect : {301, 302, 303, 307, 308}) {
            // addRow formats the row's name as printf does, giving "301 without Location" and so
            // on. The body "moved" is sent but missing from the expected text, which for 301 is
            // "Server error 301: ".
            QTest::addRow("%d without Location", redirect)
                << redirect << QByteArray("moved") << text << Expect::Server
                << u"Server error %1: "_s.arg(redirect);
        }
        // For 401 the service's own words are dropped: the description is a fixed sentence and
        // "token revoked by admin" does not appear in it.
        QTest::newRow("401 with a JSON message")
            << 401 << QByteArray(R"({"error":"token revoked by admin"})") << json << Expect::Unauthorised
            << u"That token was rejected. Generate a new connection on the website."_s;
        // A JSON body is quoted as it came. The client does not look inside it for the "error"
        // key, so the braces and quotes are part of the description.
        QTest::newRow("402") << 402 << QByteArray(R"({"error":"out of credits"})") << json << Expect::Server
                             << uR"(Server error 402: {"error":"out of credits"})"_s;
        QTest::newRow("404") << 404 << QByteArray("Not Found") << text << Expect::Server
                             << u"Server error 404: Not Found"_s;
        QTest::newRow("429") << 429 << QByteArray("slow down") << text << Expect::Server
                             << u"Server error 429: slow down"_s;
        QTest::newRow("500 plain") << 500 << QByteArray("boom") << text << Expect::Server
                                   << u"Server error 500: boom"_s;
        // The first three bytes cannot occur in UTF-8. The body is then left out altogether, even
        // the readable " oops" at its end, so only the prefix remains.
        QTest::newRow("503 not UTF-8")
            << 503 << QByteArray("\xff\xfe\xfd oops") << text << Expect::Server << u"Server error 503: "_s;
        // The counterpart of the row before: c3 a9 is é and e2 80 94 is the long dash, so valid
        // UTF-8 beyond ASCII has to come through decoded, even though the content type names no
        // character set.
        QTest::newRow("500 UTF-8 text") << 500 << QByteArray("caf\xc3\xa9 \xe2\x80\x94 closed") << text
                                        << Expect::Server << u"Server error 500: café — closed"_s;
    }

    void statusDecidesTheOutcome()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(Expect, expect);
        QFETCH(QString, description);

        StandInReply reply = StandInReply::text(status, body);
        // The row's own content type replaces the one the text reply was made with, so that JSON
        // and plain text go through the same code.
        reply.contentType = contentType;
        m_fixture.service->scriptProcedure(u"deleteRule"_s, StandInScript::respond(reply));

        // deleteRule serves as the probe because it asks for no result: a body that makes no sense
        // cannot fail it, and whatever goes wrong comes from the status.
        const auto finished = finish(m_fixture.client->deleteRule(u"r-1"_s));
        // Exactly one request, whatever the status: neither an error such as 503 nor a redirect
        // without an address may lead to a second one.
        QCOMPARE(m_fixture.service->requests().size(), 1);
        if (expect == Expect::Success) {
            QVERIFY(finished.succeeded());
            return;
        }
        const auto error = finished.error<APIError>();
        QVERIFY(error);
        QCOMPARE(error->errorDescription(), description);
        if (expect == Expect::Server) {
            QCOMPARE(error->kind(), APIError::Kind::Server);
            QCOMPARE(error->status(), status);
        } else {
            // A 401 has a kind of its own, so callers can tell a rejected token from other
            // refusals without comparing status numbers.
            QCOMPARE(error->kind(), APIError::Kind::Unauthorised);
        }
    }

    void unauthorisedKeepsTheToken()
    {
        // Only the service changes its mind here. The client goes on sending the token it was
        // started with, which the service now refuses.
        m_fixture.service->setToken(u"another-token"_s);
        const auto finished = finish(m_fixture.client->version());
        QCOMPARE(finished.error<APIError>()->kind(), APIError::Kind::Unauthorised);
        QVERIFY(m_fixture.client->hasToken());
        // Nothing was cleared: once the service takes the token again, so does the next call.
        m_fixture.service->setToken(u"standin-token"_s);
        QVERIFY(finish(m_fixture.client->version()).succeeded());
    }

    void replyWithoutStatusIsStatusZero()
    {
        // Plain HTTP always has a status; a reply that is not HTTP at all
        // (here a data: address) is how a reply without one arises.
        QNetworkAccessManager session;
        // The transport is used without an APIClient, since the client builds its addresses from
        // an http base and would not ask for a data: address.
        HttpTransport transport(&session);
        HttpRequest request;
        request.url = QUrl(u"data:text/plain,no%20status%20here"_s);
        const auto finished = finish(transport.send(request));
        // For the transport any reply that arrives is a success. Judging the status is left to
        // APIClient::bodyOfSuccess, called further down.
        QVERIFY(finished.succeeded());
        QCOMPARE(finished.value->status, 0);
        try {
            // Called directly, outside any coroutine, so its exception arrives here at once. If it
            // returns instead, QFAIL on the next line ends the test.
            APIClient::bodyOfSuccess(*finished.value);
            QFAIL("a reply without status must not succeed");
        } catch (const APIError &error) {
            QCOMPARE(error.kind(), APIError::Kind::Server);
            QCOMPARE(error.status(), 0);
            // The text of the address becomes the body: "no%20status%20here" is decoded to "no
            // status here" and quoted after status 0, in the same form as for an HTTP error.
            QCOMPARE(error.errorDescription(), u"Server error 0: no status here"_s);
        }
    }

    // The client never sends a call again by itself, and neither may Qt's
    // network layer, which would repeat a request whose connection closed
    // before any answer: one drop, and an item would be added twice.
    void droppedConnectionIsATransportFailure_data()
    {
        // Each row pairs a call that changes something at the service with the path it posts to.
        // The path does two jobs in the test: it says which requests are dropped and which are
        // counted, so a wrong one would make the row fail.
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("path");

        QTest::newRow("remove a rule")
            << Call([](APIClient &c) -> QCoro::Task<> { co_await c.deleteRule(u"r-1"_s); }) << u"api/store"_s;
        QTest::newRow("add an item") << Call([](APIClient &c) -> QCoro::Task<> {
            co_await c.add(u"Call Ada"_s, std::nullopt, Section::Action, std::nullopt, std::nullopt,
                           Priority::Medium, {});
        }) << u"api/store"_s;
        QTest::newRow("add a rule") << Call([](APIClient &c) -> QCoro::Task<> {
            co_await c.createRule(RuleAction::Exclude, RuleField::Source, RuleOp::Contains, u"news"_s,
                                  std::nullopt, u"noise"_s);
        }) << u"api/store"_s;
        QTest::newRow("new connection")
            << Call([](APIClient &c) -> QCoro::Task<> { co_await c.createConnection(u"Agent"_s); })
            << u"api/tokens"_s;
        QTest::newRow("new invitation")
            << Call([](APIClient &c) -> QCoro::Task<> { co_await c.mintInvite(); }) << u"api/people"_s;
        QTest::newRow("send a task") << Call([](APIClient &c) -> QCoro::Task<> {
            co_await c.sendTask(u"p-1"_s, u"i-1"_s, u"yours"_s);
        }) << u"api/share"_s;
        QTest::newRow("run a briefing")
            << Call([](APIClient &c) -> QCoro::Task<> { co_await c.runBriefing(); }) << u"api/ai/briefing"_s;
        QTest::newRow("briefing seen")
            << Call([](APIClient &c) -> QCoro::Task<> { co_await c.markBriefingSeen(); })
            << u"api/ai/briefing/seen"_s;
        QTest::newRow("welcomed") << Call([](APIClient &c) -> QCoro::Task<> { co_await c.markWelcomed(); })
                                  << u"api/onboarded"_s;
        QTest::newRow("smart add") << Call([](APIClient &c) -> QCoro::Task<> {
            co_await c.smartInsert(u"call Ada friday"_s);
        }) << u"api/ai/smart-insert"_s;
    }

    void droppedConnectionIsATransportFailure()
    {
        QFETCH(Call, call);
        QFETCH(QString, path);

        // Dropped every time, and dropped only once: a second attempt would
        // then even succeed, hiding that the service acted twice.
        for (const bool onlyOnce : {false, true}) {
            // The count at the end of the round has to be of this round alone; without clearing,
            // the second round would find the first one's request too.
            m_fixture.service->clearRequests();
            StandInScript drop = StandInScript::drop();
            m_fixture.service->script(u"POST"_s, path, onlyOnce ? std::move(drop).once() : std::move(drop));
            const auto finished = finish(call(*m_fixture.client));
            // The outcome is compared as a word first, so that a failure of another sort shows up
            // by name before the error is taken out as a TransportError.
            QCOMPARE(outcomeOf(finished), u"transport"_s);
            const auto error = finished.error<TransportError>();
            QCOMPARE(error->networkError(), QNetworkReply::RemoteHostClosedError);
            // The same error type also stands for the client's own time-out and for a refused
            // plain-http address. Neither may be reported for a connection the service closed.
            QVERIFY(!error->isOurTimeout());
            QVERIFY(!error->isInsecureConnection());
            // A repeat by the network layer could arrive a moment after the call has ended.
            // Counting at once could miss it, so it gets 50 ms to show itself.
            QTest::qWait(50);
            QCOMPARE(m_fixture.service->requestsTo(path).size(), 1);
            // The script without once() would otherwise stay in force, and drop the requests of
            // the next round and of the final check as well.
            m_fixture.service->clearScripts();
        }
        // The same request goes through normally once the service answers.
        m_fixture.service->clearRequests();
        // Asks only that an answer came back. Whether the service accepts these made-up ids and
        // texts is not the point here, so an API error would do as well.
        QVERIFY(outcomeOf(finish(call(*m_fixture.client))) != u"transport"_s);
        QCOMPARE(m_fixture.service->requestsTo(path).size(), 1);
    }

    void connectionLostMidBodyIsATransportFailure()
    {
        // The status line came, the rest of the body did not: the
        // connection broke, which is no short reply to read.
        m_fixture.service->scriptProcedure(
            u"setFocus"_s,
            StandInScript::cutShort(StandInReply::text(200, R"({"result":["a","b"],"version":9})")));
        // The cut reply had status 200, so a client that looked at the status alone would go on to
        // decode half a body and report a decoding error. The failure has to be the transport's
        // instead.
        const auto finished = finish(m_fixture.client->setFocus({u"a"_s}));
        const auto error = finished.error<TransportError>();
        QVERIFY(error);
        QCOMPARE(error->networkError(), QNetworkReply::RemoteHostClosedError);
    }

    void serviceDownIsATransportFailure()
    {
        m_fixture.service->setDown(true);
        const auto down = finish(m_fixture.client->version());
        QVERIFY(down.error<TransportError>());
        // A refused connection is told apart from one closed after it was opened, which gives
        // RemoteHostClosedError in the tests above.
        QCOMPARE(down.error<TransportError>()->networkError(), QNetworkReply::ConnectionRefusedError);
        QVERIFY(m_fixture.service->requests().isEmpty());

        // The client keeps the base address it was made with, so the next call succeeds only if
        // the service comes back under the same address and port.
        m_fixture.service->setDown(false);
        QVERIFY(finish(m_fixture.client->version()).succeeded());
    }

    // Each body is given to two calls: setFocus, which needs a list of strings out of the
    // envelope, and deleteRule, which needs nothing. In every row the second succeeds, so the rows
    // differ only in what the typed call makes of them.
    void envelopeOfATypedCall_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("typedSucceeds");
        QTest::addColumn<bool>("untypedSucceeds");

        QTest::newRow("result and version")
            << QByteArray(R"({"result":["a","b"],"version":3})") << 200 << true << true;
        QTest::newRow("no version") << QByteArray(R"({"result":["a","b"]})") << 200 << true << true;
        // A null version counts the same as none, and the result is still delivered. A version
        // that is there but no whole number fails the typed call, as the rows below show.
        QTest::newRow("null version")
            << QByteArray(R"({"result":["a","b"],"version":null})") << 200 << true << true;
        QTest::newRow("extra keys") << QByteArray(R"({"result":["a","b"],"version":3,"extra":{}})") << 200
                                    << true << true;
        QTest::newRow("version as digits text")
            << QByteArray(R"({"result":["a","b"],"version":"3"})") << 200 << false << true;
        QTest::newRow("version with a fraction")
            << QByteArray(R"({"result":["a","b"],"version":3.5})") << 200 << false << true;
        // A valid JSON number without a fraction, but 1e300 is far beyond the largest 64-bit
        // integer, about 9.2e18. It has to be refused rather than converted to something
        // arbitrary.
        QTest::newRow("version too large")
            << QByteArray(R"({"result":["a","b"],"version":1e300})") << 200 << false << true;
        QTest::newRow("version is true")
            << QByteArray(R"({"result":["a","b"],"version":true})") << 200 << false << true;
        QTest::newRow("version but no result") << QByteArray(R"({"version":3})") << 200 << false << true;
        QTest::newRow("null result") << QByteArray(R"({"result":null,"version":3})") << 200 << false << true;
        // The status is a success, but there is no envelope to take a list from: enough for
        // deleteRule, a decoding error for setFocus.
        QTest::newRow("204 empty") << QByteArray() << 204 << false << true;
        QTest::newRow("truncated JSON") << QByteArray(R"({"result":["a","b")") << 200 << false << true;
        QTest::newRow("not JSON") << QByteArray("<html>gateway</html>") << 200 << false << true;
        // The right object is there, but inside an array. The client must not go looking for it
        // one level down.
        QTest::newRow("array at the top") << QByteArray(R"([{"result":["a"]}])") << 200 << false << true;
        QTest::newRow("result of the wrong type")
            << QByteArray(R"({"result":"a","version":1})") << 200 << false << true;
        // One wrong element fails the whole list; it is neither skipped nor turned into the text
        // "1".
        QTest::newRow("list holding a number")
            << QByteArray(R"({"result":["a",1],"version":1})") << 200 << false << true;
        // 20000 opening brackets that are never closed. Reading them has to end in an ordinary
        // decoding error and not in a stack that runs out.
        QTest::newRow("deeply nested") << QByteArray(20000, '[') << 200 << false << true;
    }

    void envelopeOfATypedCall()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, typedSucceeds);
        QFETCH(bool, untypedSucceeds);

        // Scripted by path and not by procedure, and without once(): both calls below post to this
        // one endpoint, and both have to get the same reply.
        m_fixture.service->script(u"POST"_s, u"api/store"_s,
                                  StandInScript::respond(StandInReply::text(status, body)));

        const auto typed = finish(m_fixture.client->setFocus({u"a"_s, u"b"_s}));
        if (typedSucceeds) {
            QVERIFY(typed.succeeded());
            QCOMPARE(*typed.value, QStringList({u"a"_s, u"b"_s}));
        } else {
            const auto error = typed.error<APIError>();
            QVERIFY2(error, "a malformed reply must fail as a decoding error");
            QCOMPARE(error->kind(), APIError::Kind::Decoding);
            QVERIFY(error->errorDescription().startsWith(u"Unexpected response: "_s));
            // The prefix alone would satisfy the check before this one. Something has to follow it
            // that says what was wrong.
            QVERIFY(error->errorDescription().size() > QStringLiteral("Unexpected response: ").size());
        }

        const auto untyped = finish(m_fixture.client->deleteRule(u"r-1"_s));
        QCOMPARE(untyped.succeeded(), untypedSucceeds);
    }

    void versionCheck_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("version"); // -1: a decoding error

        QTest::newRow("integer") << QByteArray(R"({"version":42})") << qint64(42);
        // This is 2^53 - 1, the top of the range in which a double holds every whole number
        // exactly. A version this large must not lose its last digit on the way.
        QTest::newRow("large") << QByteArray(R"({"version":9007199254740991})") << qint64(9007199254740991);
        QTest::newRow("missing") << QByteArray(R"({})") << qint64(-1);
        QTest::newRow("null") << QByteArray(R"({"version":null})") << qint64(-1);
        QTest::newRow("text") << QByteArray(R"({"version":"42"})") << qint64(-1);
        QTest::newRow("fraction") << QByteArray(R"({"version":4.2})") << qint64(-1);
        // A bare number is not the object with a "version" key that the reply has to be, even
        // though the number itself would fit.
        QTest::newRow("not JSON") << QByteArray("42") << qint64(-1);
    }

    void versionCheck()
    {
        QFETCH(QByteArray, body);
        QFETCH(qint64, version);

        m_fixture.service->script(u"GET"_s, u"api/store/version"_s,
                                  StandInScript::respond(StandInReply::text(200, body)));
        const auto finished = finish(m_fixture.client->version());
        // Versions in the table are not negative, which leaves -1 free to mark the rows that must
        // fail.
        if (version >= 0) {
            QVERIFY(finished.succeeded());
            QCOMPARE(*finished.value, version);
        } else {
            QCOMPARE(finished.error<APIError>()->kind(), APIError::Kind::Decoding);
        }
    }

    void versionFollowsChanges()
    {
        const auto before = finish(m_fixture.client->version());
        QVERIFY(finish(m_fixture.client->setFocus({u"q3"_s})).succeeded());
        const auto after = finish(m_fixture.client->version());
        // One change raises the version by exactly one, and reading it does not raise it: the
        // first version call comes before the change and the second after it, with nothing else in
        // between.
        QCOMPARE(*after.value, *before.value + 1);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated meta-object code has to be
// included here, after the class is complete.
ORVELLA_TEST_MAIN(TestReplyMapping)
#include "tst_replymapping.moc"

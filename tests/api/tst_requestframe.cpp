// What goes out for a request: the token check before anything is sent, the
// address, the headers and body, where the token may travel, and how long a
// request may take.

#include "api/networksession.h"
#include "api/requestslots.h"
#include "api/transporterror.h"
#include "apitestfixture.h"
#include "taskrunner.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkProxy>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

using Call = std::function<QCoro::Task<>(APIClient &)>;
// A call kept as a function, so that a row can hold it and each test starts it when it is ready.
// Rows wrap their lambdas in Call(...) because QTest compares the type streamed in with the
// column's type, and a bare lambda has a type of its own.
Q_DECLARE_METATYPE(Call)
using Tokens = QList<std::optional<QString>>;
// Tokens to be set one after another while a request waits. An entry without a value clears the
// token; an empty list changes nothing.
Q_DECLARE_METATYPE(Tokens)

class TestRequestFrame : public QObject
{
    Q_OBJECT

    ApiFixture m_fixture;

    // Every call the client has so far, each started on its own.
    QList<std::function<QCoro::Task<>(APIClient &)>> everyCall() const
    {
        // Functions are returned and not tasks, because a QCoro task starts running as soon as it
        // is made. Each call thus begins only when the loop over the list reaches it. Methods
        // added to the client have to be added here by hand to be covered.
        return {
            [](APIClient &c) -> QCoro::Task<> { co_await c.version(); },
            [](APIClient &c) -> QCoro::Task<> { co_await c.setRulePaused(u"r-1"_s, true); },
            [](APIClient &c) -> QCoro::Task<> { co_await c.deleteRule(u"r-1"_s); },
            [](APIClient &c) -> QCoro::Task<> { co_await c.deleteItem(u"i-1"_s); },
            [](APIClient &c) -> QCoro::Task<> { co_await c.restore(u"i-1"_s); },
            [](APIClient &c) -> QCoro::Task<> {
                // A list with one element. As a local of the coroutine it lives in the coroutine's
                // frame, and so lasts until the awaited call is over.
                const QStringList terms(u"a"_s);
                co_await c.setFocus(terms);
            },
            [](APIClient &c) -> QCoro::Task<> {
                // One element with the value 0, not two elements: the round brackets choose the
                // constructor that takes a size and a value.
                const QList<int> accepted(1, 0);
                co_await c.resolveProposal(u"t"_s, accepted, QList<int>(), QMap<QString, QString>());
            },
        };
    }

    // Takes every connection of the session with a call the service holds.
    std::vector<QCoro::Task<>> takeEveryConnection()
    {
        // Only deleteRule is held, so any other call that does get a connection is answered
        // normally. On return the calls have started but may not have arrived yet; tests wait
        // until heldRequests() reaches the capacity before they go on. They also have to let the
        // calls end, by releasing them or ending the session, and finish the tasks.
        m_fixture.service->scriptProcedure(u"deleteRule"_s, StandInScript::hold());
        std::vector<QCoro::Task<>> held;
        // Exactly as many calls as there are slots: with one fewer, the next request would go
        // straight out instead of waiting.
        for (int i = 0; i < RequestSlots::capacity; ++i)
            held.push_back(m_fixture.client->deleteRule(u"r-%1"_s.arg(i)));
        return held;
    }

private Q_SLOTS:
    // Some tests below replace the fixture's client or give its session a proxy. Starting the
    // fixture anew for every test and row keeps that from reaching the next one.
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup() { m_fixture.stop(); }

    void withoutTokenNothingIsSent_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::newRow("absent") << std::optional<QString>();
        // A token that is set but empty counts as none: hasToken() is false, and no request with
        // an empty "Bearer " goes out.
        QTest::newRow("empty") << std::optional<QString>(QString());
    }

    void withoutTokenNothingIsSent()
    {
        QFETCH(std::optional<QString>, token);
        m_fixture.client->setToken(token);
        QVERIFY(!m_fixture.client->hasToken());

        // Each call has to make the check itself; one method that skipped it would end in another
        // error here or leave a request behind for the check after the loop.
        for (const auto &call : everyCall()) {
            const auto finished = finish(call(*m_fixture.client));
            const auto error = finished.error<APIError>();
            QVERIFY(error);
            QCOMPARE(error->kind(), APIError::Kind::NotConfigured);
            QCOMPARE(error->errorDescription(), u"No access token yet."_s);
        }
        QVERIFY(m_fixture.service->requests().isEmpty());
    }

    void tokenCanBeSetAndCleared()
    {
        // Starts without any token, unlike the fixture's client, but on the same session and
        // against the same service.
        APIClient client(m_fixture.service->baseURL(), std::nullopt, m_fixture.session.get());
        QVERIFY(!client.hasToken());
        client.setToken(m_fixture.service->token());
        QVERIFY(client.hasToken());
        QVERIFY(finish(client.version()).succeeded());
        client.setToken(std::nullopt);
        QVERIFY(!client.hasToken());
        QCOMPARE(finish(client.version()).error<APIError>()->kind(), APIError::Kind::NotConfigured);
        // Two version calls were made and one arrived: the one between setting and clearing the
        // token.
        QCOMPARE(m_fixture.service->requests().size(), 1);
    }

    void exactlyOneSlashBeforeThePath_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");

        QTest::newRow("origin") << u"https://example.org"_s << u"api/store"_s
                                << u"https://example.org/api/store"_s;
        QTest::newRow("origin with slash")
            << u"https://example.org/"_s << u"api/store"_s << u"https://example.org/api/store"_s;
        QTest::newRow("path with slash")
            << u"https://example.org"_s << u"/api/store"_s << u"https://example.org/api/store"_s;
        QTest::newRow("both with slash")
            << u"https://example.org/"_s << u"/api/store"_s << u"https://example.org/api/store"_s;
        QTest::newRow("port kept") << u"http://127.0.0.1:8765"_s << u"api/store/version"_s
                                   << u"http://127.0.0.1:8765/api/store/version"_s;
        QTest::newRow("base path") << u"https://example.org/v2"_s << u"api/store"_s
                                   << u"https://example.org/v2/api/store"_s;
        QTest::newRow("base path with slash")
            << u"https://example.org/v2/"_s << u"api/store"_s << u"https://example.org/v2/api/store"_s;
    }

    void exactlyOneSlashBeforeThePath()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // endpointURL is a static function that only builds the address, so the hosts in the table
        // are never contacted.
        QCOMPARE(APIClient::endpointURL(QUrl(base), path).toString(), expected);
    }

    void requestReachesTheStoreEndpoint_data()
    {
        QTest::addColumn<bool>("trailingSlash");
        QTest::newRow("origin") << false;
        QTest::newRow("origin with slash") << true;
    }

    void requestReachesTheStoreEndpoint()
    {
        QFETCH(bool, trailingSlash);
        QUrl base = m_fixture.service->baseURL();
        if (trailingSlash)
            base.setPath(u"/"_s);
        APIClient client(base, m_fixture.service->token(), m_fixture.session.get());

        QVERIFY(finish(client.setFocus({u"a"_s})).succeeded());
        QVERIFY(finish(client.version()).succeeded());

        const auto &requests = m_fixture.service->requests();
        QCOMPARE(requests.size(), 2);
        // Recorded paths have no slash in front. A doubled slash in the address would therefore
        // show up as a different path here, where the table above compares only the text of the
        // address.
        QCOMPARE(requests.at(0).path, u"api/store"_s);
        QCOMPARE(requests.at(1).path, u"api/store/version"_s);
    }

    void headersAndBody()
    {
        QVERIFY(finish(m_fixture.client->setFocus({u"q3"_s, u"hiring"_s})).succeeded());
        QVERIFY(finish(m_fixture.client->version()).succeeded());

        // Requests are recorded in the order they arrive, and the first call was finished before
        // the second began, so index 0 is the POST and index 1 the GET.
        const RecordedRequest post = m_fixture.service->requests().at(0);
        QCOMPARE(post.method, u"POST"_s);
        QCOMPARE(post.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(post.header("Authorization"), "Bearer " + m_fixture.service->token().toUtf8());
        // The arguments are a list by position. setFocus has one argument, itself a list, hence
        // the double brackets: {"method":"setFocus","args":[["q3","hiring"]]}.
        const QJsonObject expected {{u"method"_s, u"setFocus"_s},
                                    {u"args"_s, QJsonArray {QJsonArray {u"q3"_s, u"hiring"_s}}}};
        QCOMPARE(post.json(), QJsonValue(expected));
        // Written compactly.
        QVERIFY(!post.body.contains('\n'));

        const RecordedRequest get = m_fixture.service->requests().at(1);
        QCOMPARE(get.method, u"GET"_s);
        QCOMPARE(get.header("Authorization"), "Bearer " + m_fixture.service->token().toUtf8());
        // A request without a body must not claim a type for one.
        QVERIFY(!get.hasHeader("Content-Type"));
        QVERIFY(get.body.isEmpty());
    }

    void tokenIsSentExactlyAsStored()
    {
        // HTTP itself trims spaces around a header value; everything else arrives as it is.
        const QString token = u"tök+en/with=odd chars"_s;
        // Both sides need the new token: if only the client had it, the call would end in a 401
        // and not succeed.
        m_fixture.service->setToken(token);
        m_fixture.client->setToken(token);
        QVERIFY(finish(m_fixture.client->version()).succeeded());
        // The ö goes out as its two UTF-8 bytes, and the plus, slash, equals sign and inner space
        // stay as they are, without any escaping.
        QCOMPARE(m_fixture.service->requests().at(0).header("Authorization"), "Bearer " + token.toUtf8());
    }

    void tokenChangeLeavesARunningRequestAlone()
    {
        m_fixture.service->script(u"GET"_s, u"api/store/version"_s, StandInScript::delayBy(100ms));
        // The task runs up to its first wait as soon as it is made, so the request is signed
        // before the next line changes the token. The delay keeps it unanswered until then.
        auto running = m_fixture.client->version();
        m_fixture.client->setToken(u"changed"_s);
        const auto finished = finish(std::move(running));
        QVERIFY(finished.succeeded());
        // The service still expects the first token, so success and this header together show that
        // the change did not touch the request under way.
        QCOMPARE(m_fixture.service->requests().at(0).header("Authorization"),
                 "Bearer " + m_fixture.service->token().toUtf8());
    }

    // A request made under a token, still waiting for a connection when the
    // token goes (a sign-out, perhaps followed at once by a sign-in), never
    // reaches the service; with the token unchanged it goes out once a
    // connection frees.
    void aRequestWaitingForAConnectionGoesOutOnlyUnderItsOwnToken_data()
    {
        QTest::addColumn<Tokens>("tokensMeanwhile");
        QTest::addColumn<bool>("sent");
        const std::optional<QString> none;
        const QString same = u"token-of-the-account"_s;
        // With no change in between, the request must wait and then go out. This row shows that
        // the others fail because of the token and not because of the waiting.
        QTest::newRow("unchanged") << Tokens {} << true;
        // Setting the token it already has is no change, and the waiting request keeps its right
        // to go out.
        QTest::newRow("set again to itself") << Tokens {same} << true;
        QTest::newRow("cleared") << Tokens {none} << false;
        QTest::newRow("replaced") << Tokens {u"token-of-another"_s} << false;
        // In the end the token is the same as at the start, yet the request must not go. Comparing
        // the two values at the moment of sending would not be enough; that the token was gone in
        // between has to be remembered.
        QTest::newRow("cleared, then the same again") << Tokens {none, same} << false;
    }

    void aRequestWaitingForAConnectionGoesOutOnlyUnderItsOwnToken()
    {
        QFETCH(Tokens, tokensMeanwhile);
        QFETCH(bool, sent);
        const QString token = u"token-of-the-account"_s;
        m_fixture.service->setToken(token);
        m_fixture.client->setToken(token);
        std::vector<QCoro::Task<>> held = takeEveryConnection();
        // The version call must be started only after every slot is in use at the service;
        // otherwise it might not be the one that waits.
        QTRY_COMPARE(m_fixture.service->heldRequests().size(), RequestSlots::capacity);

        auto waiting = m_fixture.client->version();
        // Had it gone to Qt's session, it would be queued there, signed.
        QCOMPARE(RequestSlots::of(*m_fixture.session).waiting(), 1);
        for (const std::optional<QString> &meanwhile : std::as_const(tokensMeanwhile))
            m_fixture.client->setToken(meanwhile);
        // Frees the connections, which is the moment the waiting request would be sent. The token
        // changes have to come before this line to count as made while it waited.
        m_fixture.service->releaseHeld();
        const auto finished = finish(std::move(waiting));
        // Asks only that the held calls come to an end. In some rows their token was changed under
        // them, so how they end is left open.
        for (QCoro::Task<> &call : held)
            QVERIFY(finish(std::move(call)).done);

        const QList<RecordedRequest> versions = m_fixture.service->requestsTo(u"api/store/version"_s);
        if (sent) {
            QVERIFY(finished.succeeded());
            QCOMPARE(versions.size(), 1);
            QCOMPARE(versions.at(0).header("Authorization"), "Bearer " + token.toUtf8());
        } else {
            const auto error = finished.error<APIError>();
            QVERIFY(error);
            // The same error as for a client without a token, even in the row where another token
            // is in place by now: the one this request was made under is gone.
            QCOMPARE(error->kind(), APIError::Kind::NotConfigured);
            QCOMPARE(versions.size(), 0);
        }
        // Every slot has been given back, also by a request that was refused after its wait. A
        // slot kept here would be missing for the life of the session.
        QCOMPARE(RequestSlots::of(*m_fixture.session).taken(), 0);
    }

    // Waiting for a connection is time in which nothing moves.
    void aRequestWaitingForAConnectionTimesOut()
    {
        std::vector<QCoro::Task<>> held = takeEveryConnection();
        QTRY_COMPARE(m_fixture.service->heldRequests().size(), RequestSlots::capacity);
        // A second client on the same session competes for the same slots, so its request waits
        // although the client is new. Only this one has the 300-ms limit; the held calls belong to
        // the fixture's client.
        APIClient impatient(m_fixture.service->baseURL(), m_fixture.service->token(), m_fixture.session.get(),
                            300ms);
        const auto finished = finish(impatient.version());
        const auto error = finished.error<TransportError>();
        QVERIFY(error);
        // The time-out has to run during the wait for a slot as well. If it began only with the
        // sending, this call would wait for as long as the service holds the others.
        QVERIFY(error->isOurTimeout());
        // Connections become free only after the request has given up. It must have left the queue
        // by then, or it would be sent now with nobody waiting for the answer; the count of 0
        // below rules that out.
        m_fixture.service->releaseHeld();
        for (QCoro::Task<> &call : held)
            QVERIFY(finish(std::move(call)).done);
        QCOMPARE(m_fixture.service->requestsTo(u"api/store/version"_s).size(), 0);
        QCOMPARE(RequestSlots::of(*m_fixture.session).taken(), 0);
    }

    // Letting the session go ends the requests waiting for a connection too,
    // and none of them is sent on a connection the ending frees.
    void endingTheSessionEndsTheRequestsWaiting()
    {
        std::vector<QCoro::Task<>> held = takeEveryConnection();
        QTRY_COMPARE(m_fixture.service->heldRequests().size(), RequestSlots::capacity);
        auto waiting = m_fixture.client->version();
        // Ends the requests at the service and the one in the queue alike. Each request that ends
        // gives its slot back, and the waiting one must not take it on the way out.
        endRequestsInFlight(*m_fixture.session);
        const auto finished = finish(std::move(waiting));
        const auto error = finished.error<TransportError>();
        QVERIFY(error);
        // Reported as cancelled, as Qt reports an aborted request, so the caller can tell it from
        // a time-out or a lost connection.
        QCOMPARE(error->networkError(), QNetworkReply::OperationCanceledError);
        // Here the held calls have to fail, unlike in the tests that release them: the service did
        // not answer them, the session ended them.
        for (QCoro::Task<> &call : held)
            QVERIFY(finish(std::move(call)).error<TransportError>());
        QCOMPARE(m_fixture.service->requestsTo(u"api/store/version"_s).size(), 0);
    }

    // A copy of a client has credentials of its own: given another token,
    // or none, it changes nothing of the original's, whose request waiting
    // for a connection meanwhile still goes out with the original's token.
    void aCopyHasCredentialsOfItsOwn_data()
    {
        QTest::addColumn<std::optional<QString>>("copysToken");
        QTest::newRow("another token") << std::optional<QString>(u"token-being-tried"_s);
        QTest::newRow("none") << std::optional<QString>();
    }
    void aCopyHasCredentialsOfItsOwn()
    {
        QFETCH(std::optional<QString>, copysToken);
        const QString token = m_fixture.service->token();
        std::vector<QCoro::Task<>> held = takeEveryConnection();
        QTRY_COMPARE(m_fixture.service->heldRequests().size(), RequestSlots::capacity);
        // Started before the copy is made, so that it waits under credentials that the copy could
        // disturb if the two shared them.
        auto waiting = m_fixture.client->version();

        // A plain copy is separate from the original, unlike the client that sameAccount()
        // returns, which the test further down covers.
        APIClient copy = *m_fixture.client;
        copy.setToken(copysToken);
        QVERIFY(m_fixture.client->hasToken());
        m_fixture.service->releaseHeld();
        QVERIFY(finish(std::move(waiting)).succeeded());
        for (QCoro::Task<> &call : held)
            QVERIFY(finish(std::move(call)).done);
        QVERIFY(finish(m_fixture.client->version()).succeeded());

        const QList<RecordedRequest> versions = m_fixture.service->requestsTo(u"api/store/version"_s);
        // The one that waited and the one made afterwards. The loop below demands the original's
        // token of both.
        QCOMPARE(versions.size(), 2);
        for (const RecordedRequest &request : versions)
            QCOMPARE(request.bearer(), token);
        // And the copy signs with its own.
        const auto copied = finish(copy.version());
        if (copysToken) {
            // Whether the service accepts the tried token is left open; the third request only has
            // to arrive and bear the copy's token.
            QCOMPARE(m_fixture.service->requestsTo(u"api/store/version"_s).size(), 3);
            QCOMPARE(m_fixture.service->requestsTo(u"api/store/version"_s).last().bearer(), *copysToken);
        } else {
            QCOMPARE(copied.error<APIError>()->kind(), APIError::Kind::NotConfigured);
        }
    }

    // A client of the same account signs with the credentials it shares:
    // a token given to either is the other's, and the answer to a request
    // sent before the change comes back to neither of the borrower's callers.
    void aClientOfTheSameAccountSharesItsCredentials()
    {
        const std::unique_ptr<APIClient> borrower = m_fixture.client->sameAccount();
        // Keeps the borrower's request at the service until the token has been changed, so that
        // its answer is certain to arrive late.
        m_fixture.service->script(u"GET"_s, u"api/tokens"_s, StandInScript::hold());
        auto onTheWire = borrower->listConnections();
        QTRY_COMPARE(m_fixture.service->heldRequests().size(), 1);
        // A second token, issued by the service itself, so that calls made with it are accepted
        // later on.
        const QString next = m_fixture.service->tokens().issue(u"device"_s, u"Laptop"_s, u"2026-02-10T09:00:00Z"_s);
        m_fixture.client->setToken(next);
        m_fixture.service->releaseHeld();
        const auto late = finish(std::move(onTheWire));
        // The service did answer, but the answer belongs to the credentials from before the
        // change, so the caller gets an error and not the list.
        QCOMPARE(late.error<APIError>()->kind(), APIError::Kind::NotConfigured);
        // Takes the hold on the token list away again, so that no later request can be caught by
        // it.
        m_fixture.service->clearScripts();

        QVERIFY(finish(borrower->version()).succeeded());
        QCOMPARE(m_fixture.service->requests().last().bearer(), next);
        // The other direction: the token is cleared through the borrower, and the original client
        // has none either.
        borrower->setToken(std::nullopt);
        QVERIFY(!m_fixture.client->hasToken());
    }

    void tokenGoesOnlyWhereItIsSafe_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");

        QTest::newRow("https") << u"https://service.example.org"_s << true;
        QTest::newRow("https with port") << u"https://service.example.org:8443/x"_s << true;
        QTest::newRow("http loopback") << u"http://127.0.0.1:8765"_s << true;
        QTest::newRow("http loopback range") << u"http://127.45.6.7"_s << true;
        QTest::newRow("http loopback v6") << u"http://[::1]:8765"_s << true;
        QTest::newRow("http localhost") << u"http://localhost:8765"_s << true;
        // Host names do not depend on case, so the capitals must not turn this into a remote host.
        QTest::newRow("http LOCALHOST") << u"http://LOCALHOST"_s << true;
        QTest::newRow("http remote") << u"http://service.example.org"_s << false;
        // An address in a private network is still another machine: plain http to it crosses a
        // wire that others may share.
        QTest::newRow("http private address") << u"http://10.0.0.1"_s << false;
        QTest::newRow("http any address") << u"http://0.0.0.0"_s << false;
        // The host begins with a loopback address but is an ordinary name that can point anywhere.
        // Comparing only the beginning of the host would let it through.
        QTest::newRow("http lookalike") << u"http://127.0.0.1.example.org"_s << false;
        QTest::newRow("http localhost lookalike") << u"http://localhost.example.org"_s << false;
        // Loopback alone is not enough; the scheme has to be http or https as well.
        QTest::newRow("ftp loopback") << u"ftp://127.0.0.1"_s << false;
        QTest::newRow("file") << u"file:///tmp/token"_s << false;
        // Three slashes leave the host empty. The scheme is right, but there is nobody to send to.
        QTest::newRow("no host") << u"https:///api/store"_s << false;
    }

    void tokenGoesOnlyWhereItIsSafe()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(HttpTransport::maySendCredentials(QUrl(url)), allowed);
    }

    void tokenIsNotSentOverPlainHttpToAnotherHost()
    {
        // A name that never resolves: were anything sent, the error would be
        // "host not found", not a refusal.
        APIClient client(QUrl(u"http://service.orvella.invalid"_s), u"secret-token"_s,
                         m_fixture.session.get());
        const auto finished = finish(client.deleteRule(u"r-1"_s));
        const auto error = finished.error<TransportError>();
        QVERIFY(error);
        // The refusal comes from the client's own check of the address, before any connection is
        // tried, which is why it has a flag of its own and is no time-out.
        QVERIFY(error->isInsecureConnection());
        QVERIFY(!error->isOurTimeout());
        QVERIFY(error->networkError() != QNetworkReply::HostNotFoundError);
        QVERIFY(error->description().contains(u"not secure"_s));
        // The message may be shown or logged, so it names neither the token nor, on the next line,
        // the host.
        QVERIFY(!error->description().contains(u"secret-token"_s));
        QVERIFY(!error->description().contains(u"orvella.invalid"_s));
    }

    // The sign-in exchanges carry no token, but their reply is one. The
    // session goes through the stand-in as its proxy, so that a request to a
    // plain-http address elsewhere would reach it were it sent at all.
    void signInExchangeGoesOnlyWhereATokenMay_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<bool>("sent");

        QTest::newRow("pair") << Call([](APIClient &c) -> QCoro::Task<> { co_await c.pair(u"c-1"_s); })
                              << false;
        QTest::newRow("apple") << Call([](APIClient &c) -> QCoro::Task<> {
            co_await c.appleSignIn(u"id"_s, u"nonce"_s, std::nullopt, u"desk"_s);
        }) << false;
        QTest::newRow("google") << Call([](APIClient &c) -> QCoro::Task<> {
            co_await c.googleSignIn(u"g"_s, u"verifier"_s, u"orvella:/cb"_s, u"desk"_s);
        }) << false;
        // The route is open: a request that gives nothing secret away arrives.
        QTest::newRow("sample prompts")
            << Call([](APIClient &c) -> QCoro::Task<> { co_await c.samplePrompts(); }) << true;
    }

    void signInExchangeGoesOnlyWhereATokenMay()
    {
        QFETCH(Call, call);
        QFETCH(bool, sent);
        m_fixture.session->setProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, u"127.0.0.1"_s, m_fixture.service->port()));
        // No token is given, as before a sign-in. The refusal of the first three calls can
        // therefore not come from a token about to be sent.
        APIClient client(QUrl(u"http://service.orvella.invalid"_s), std::nullopt, m_fixture.session.get());

        const auto finished = finish(call(client));
        // A request sent despite the refusal needs a moment to arrive; an empty list seen at once
        // would prove little.
        QTest::qWait(50);
        if (sent) {
            QVERIFY(finished.succeeded());
            QCOMPARE(m_fixture.service->requests().size(), 1);
            return;
        }
        const auto error = finished.error<TransportError>();
        QVERIFY(error);
        QVERIFY(error->isInsecureConnection());
        QVERIFY(m_fixture.service->requests().isEmpty());
    }

    // A value with a line break would end its header and start another.
    void headerWithAControlCharacterIsNeverSent_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("sent");
        QTest::newRow("plain") << QByteArray("Bearer abc-123") << true;
        QTest::newRow("line feed") << QByteArray("Bearer abc\nX-Injected: 1") << false;
        QTest::newRow("carriage return") << QByteArray("Bearer abc\rX-Injected: 1") << false;
        QTest::newRow("both") << QByteArray("Bearer abc\r\nX-Injected: 1") << false;
        // The length is given because the constructor would otherwise stop at the first NUL and
        // make this a plain value. The 15 bytes are the 14 of the text and the NUL that ends the
        // literal.
        QTest::newRow("nul") << QByteArray("Bearer abc\0def", 15) << false;
        // HTTP would allow a tab inside a header value, but the rule here is stricter and takes no
        // control character at all.
        QTest::newRow("tab") << QByteArray("Bearer abc\tdef") << false;
        // Delete is 0x7f, the one ASCII control character above the printable ones, so a test for
        // bytes below the space would miss it.
        QTest::newRow("delete") << QByteArray("Bearer abc\x7f") << false;
    }

    void headerWithAControlCharacterIsNeverSent()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, sent);
        HttpRequest request;
        request.url = APIClient::endpointURL(m_fixture.service->baseURL(), u"api/store/version"_s);
        // The header is handed straight to the transport, without a client and its token, so that
        // the check in the transport itself is what is tried.
        request.headers.append({QByteArray("Authorization"), value});
        const HttpTransport transport(m_fixture.session.get());
        const auto finished = finish(transport.send(request));
        QTest::qWait(50);
        if (sent) {
            // Means that a reply came back, whatever its status; the transport does not judge
            // whether the service liked this token.
            QVERIFY(finished.succeeded());
            QCOMPARE(m_fixture.service->requests().size(), 1);
            QCOMPARE(m_fixture.service->requests().first().header("Authorization"), value);
            return;
        }
        const auto error = finished.error<TransportError>();
        QVERIFY(error);
        QVERIFY(error->isUnsafeHeader());
        // The refused value is likely to be a token, so the message must not quote any part of it.
        QVERIFY(!error->description().contains(u"abc"_s));
        QVERIFY(m_fixture.service->requests().isEmpty());
    }

    // A token that slipped past the keyring's own check goes nowhere either.
    void tokenWithALineBreakIsNeverSent()
    {
        // The same check reached through the client: the token becomes part of the Authorization
        // header, and the request is refused there.
        m_fixture.client->setToken(m_fixture.service->token() + u"\r\nX-Injected: 1"_s);
        const auto finished = finish(m_fixture.client->version());
        QTest::qWait(50);
        const auto error = finished.error<TransportError>();
        QVERIFY(error);
        QVERIFY(error->isUnsafeHeader());
        QVERIFY(m_fixture.service->requests().isEmpty());
    }

    void redirectToAnotherOriginCarriesNoToken()
    {
        // A second service on the same machine listens on a port of its own. The port is part of
        // an origin, so this counts as another one even though the host is the same.
        StandInService elsewhere;
        QVERIFY(elsewhere.listen());
        // With 307 a client that follows repeats the method and the body too, so following it
        // would hand over the whole request and not just the token.
        StandInReply moved = StandInReply::text(307, "moved");
        const QUrl target = APIClient::endpointURL(elsewhere.baseURL(), u"api/store"_s);
        moved.headers.append({QByteArray("Location"), target.toEncoded()});
        m_fixture.service->script(u"POST"_s, u"api/store"_s, StandInScript::respond(moved));

        const auto finished = finish(m_fixture.client->deleteRule(u"r-1"_s));
        QVERIFY(!finished.succeeded());
        const auto error = finished.error<APIError>();
        QVERIFY(error);
        // The redirect that is not followed becomes the answer: an API error with status 307, as
        // for a redirect without an address, and not a failure of the transport.
        QCOMPARE(error->status(), 307);
        QTest::qWait(50);
        QVERIFY(elsewhere.requests().isEmpty());
    }

    void redirectWithinTheOriginIsFollowed()
    {
        StandInReply moved = StandInReply::text(302, {});
        // An address without scheme and host is resolved against the one just asked, so it stays
        // within the origin.
        moved.headers.append({QByteArray("Location"), QByteArray("/api/store/version-moved")});
        // Only the first request is sent on; a later one to the old address would be answered
        // normally.
        m_fixture.service->script(u"GET"_s, u"api/store/version"_s, StandInScript::respond(moved).once());
        // The new address asks for the token like any other.
        m_fixture.service->route(u"GET"_s, u"api/store/version-moved"_s, [](const RecordedRequest &) {
            return StandInReply::json(QJsonObject {{u"version"_s, 77}});
        });

        const auto finished = finish(m_fixture.client->version());
        QVERIFY(finished.succeeded());
        // The 77 comes from the route for the new address alone, so the value shows that the
        // second answer was the one used.
        QCOMPARE(*finished.value, 77);
        QCOMPARE(m_fixture.service->requests().size(), 2);
        // Within the origin the token goes along to the new address, in contrast to the redirect
        // elsewhere above.
        QCOMPARE(m_fixture.service->requests().at(1).header("Authorization"),
                 "Bearer " + m_fixture.service->token().toUtf8());
    }

    // A redirect is the service saying it did not act and where to go: the
    // body goes again, to the new address only.
    void postRedirectedWithinTheOriginIsFollowed()
    {
        // 307 and not 302, because HTTP demands that 307 keep the method and the body, while after
        // a 302 a POST is commonly repeated as a GET.
        StandInReply moved = StandInReply::text(307, {});
        moved.headers.append({QByteArray("Location"), QByteArray("/api/store-moved")});
        m_fixture.service->script(u"POST"_s, u"api/store"_s, StandInScript::respond(moved).once());
        m_fixture.service->route(u"POST"_s, u"api/store-moved"_s, [](const RecordedRequest &) {
            return StandInReply::envelope(QJsonValue(true), 3);
        });

        QVERIFY(finish(m_fixture.client->deleteRule(u"r-1"_s)).succeeded());
        const auto &requests = m_fixture.service->requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(1).path, u"api/store-moved"_s);
        QCOMPARE(requests.at(1).method, u"POST"_s);
        // The body has to arrive byte for byte the second time as well; an empty one would lose
        // the name of the procedure and its arguments.
        QCOMPARE(requests.at(1).body, requests.at(0).body);
        QCOMPARE(requests.at(1).procedure(), u"deleteRule"_s);
    }

    // A request Qt cannot send twice has had one connection: refused, none
    // of it reached the service. One Qt may send again on a new connection
    // could have reached it on the one before; one cut after it arrived did.
    void aRefusedConnectionReachedNothing_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<bool>("serviceDown");
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        QTest::addColumn<bool>("reachedNothing");
        const Call edit = [](APIClient &c) -> QCoro::Task<> { co_await c.deleteRule(u"r-1"_s); };
        const Call read = [](APIClient &c) -> QCoro::Task<> { co_await c.version(); };
        QTest::newRow("an edit, refused") << edit << true << QNetworkReply::ConnectionRefusedError << true;
        // Nothing arrives in this case either, but a read is one of the requests Qt may send
        // again, so the error cannot vouch for it. False means "not known", not "it arrived".
        QTest::newRow("a read, refused") << read << true << QNetworkReply::ConnectionRefusedError << false;
        QTest::newRow("an edit cut after it arrived")
            << edit << false << QNetworkReply::RemoteHostClosedError << false;
    }

    void aRefusedConnectionReachedNothing()
    {
        QFETCH(Call, call);
        QFETCH(bool, serviceDown);
        QFETCH(QNetworkReply::NetworkError, error);
        QFETCH(bool, reachedNothing);
        // The two ways to fail: no connection at all, or one that the service closes after it has
        // taken the request. The script names deleteRule, which is the call in the only row that
        // is not refused.
        if (serviceDown)
            m_fixture.service->setDown(true);
        else
            m_fixture.service->scriptProcedure(u"deleteRule"_s, StandInScript::drop());
        const auto failed = finish(call(*m_fixture.client)).error<TransportError>();
        QVERIFY(failed);
        QCOMPARE(failed->networkError(), error);
        QCOMPARE(failed->reachedNothing(), reachedNothing);
        // The service's own count confirms the setting: 0 requests for both refused rows, 1 for
        // the edit that was cut. So true in the table goes only with a count of 0.
        QCOMPARE(m_fixture.service->requests().size(), serviceDown ? 0 : 1);
    }

    void stalledReplyTimesOut()
    {
        // Replaces the fixture's client by one with a limit of 200 ms on the same session and with
        // the same token, so that the test need not wait for the usual limit.
        m_fixture.client = std::make_unique<APIClient>(
            m_fixture.service->baseURL(), m_fixture.service->token(), m_fixture.session.get(), 200ms);
        m_fixture.service->scriptProcedure(u"deleteRule"_s, StandInScript::stall());
        QElapsedTimer clock;
        clock.start();
        const auto finished = finish(m_fixture.client->deleteRule(u"r-1"_s));
        const auto error = finished.error<TransportError>();
        QVERIFY(error);
        QVERIFY(error->isOurTimeout());
        QCOMPARE(error->networkError(), QNetworkReply::TimeoutError);
        // Ended (the stand-in would hold it for ever) by its own 200-ms time-out.
        QVERIFY2(clock.elapsed() >= 150, qPrintable(QString::number(clock.elapsed())));
    }

    void slowReplyWithinTheTimeOutArrives()
    {
        // The limit of 2 s is far above the delay of 150 ms, so a slow machine does not turn this
        // into a time-out.
        m_fixture.client = std::make_unique<APIClient>(
            m_fixture.service->baseURL(), m_fixture.service->token(), m_fixture.session.get(), 2s);
        m_fixture.service->scriptProcedure(u"setFocus"_s, StandInScript::delayBy(150ms));
        const auto finished = finish(m_fixture.client->setFocus({u"a"_s}));
        QVERIFY(finished.succeeded());
        QCOMPARE(*finished.value, QStringList {u"a"_s});
    }

    void callsFinishInTheirOwnOrder()
    {
        m_fixture.service->scriptProcedure(u"setFocus"_s, StandInScript::delayBy(200ms));
        QStringList order;
        // The captures of a lambda live in the lambda object and not in the coroutine's frame.
        // Both lambdas therefore have names and stay until their tasks are finished; called as
        // temporaries, they would leave the tasks with dangling references.
        const auto slow = [&]() -> QCoro::Task<> {
            const QStringList terms(u"slow"_s);
            co_await m_fixture.client->setFocus(terms);
            order.append(u"slow"_s);
        };
        const auto fast = [&]() -> QCoro::Task<> {
            co_await m_fixture.client->version();
            order.append(u"fast"_s);
        };
        // Both tasks run as soon as they are made, so the two requests are under way together
        // before either is waited for.
        auto first = slow();
        auto second = fast();
        QVERIFY(finish(std::move(first)).succeeded());
        QVERIFY(finish(std::move(second)).succeeded());
        // The slow call was started first and waited for first, yet it is noted last: neither call
        // holds up the other, and the 200 ms delay concerns only its own.
        QCOMPARE(order, QStringList({u"fast"_s, u"slow"_s}));
    }

    void clientMayGoAwayWhileItsCallRuns()
    {
        m_fixture.service->scriptProcedure(u"setFocus"_s, StandInScript::delayBy(100ms));
        auto shortLived = std::make_unique<APIClient>(m_fixture.service->baseURL(),
                                                      m_fixture.service->token(), m_fixture.session.get());
        auto running = shortLived->setFocus({u"kept"_s});
        // The client is destroyed while its reply is still 100 ms away. What the call needs from
        // then on has to belong to the call itself and must not be reached through the client.
        shortLived.reset();
        const auto finished = finish(std::move(running));
        QVERIFY(finished.succeeded());
        // The reply is not just received but decoded in full after the client is gone, as the list
        // has to come back.
        QCOMPARE(*finished.value, QStringList {u"kept"_s});
    }
};

ORVELLA_TEST_MAIN(TestRequestFrame)
#include "tst_requestframe.moc"

// Sign-in exchanges, the account's tokens and the sample prompts: what each
// call sends, how its replies read, and the stand-in's sign-in flow.

#include "endpointchecks.h"
#include "testenvironment.h"

#include <QRegularExpression>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Builds an expected listing entry. The creation time is fixed because the entries of
// listing_data() that decode successfully all carry this same one.
TokenInfo token(QString hash, std::optional<QString> name, std::optional<QString> lastUsed, bool current,
                QString kind)
{
    return TokenInfo {std::move(hash),     std::move(name), u"2026-03-01T09:00:00Z"_s,
                      std::move(lastUsed), current,         std::move(kind)};
}

// Wraps entries in a listing reply. The caller joins several entries with commas and passes the
// limits as bare members without braces: no entries and "max":0 give {"tokens":[],"max":0}.
QByteArray tokenListing(const QByteArray &entries, const QByteArray &limits)
{
    return R"({"tokens":[)" + entries + "]," + limits + "}";
}

} // namespace

// Lets the type be used as a test data column. The macro has to stand at global scope, outside the
// unnamed namespace above.
Q_DECLARE_METATYPE(Connections)

class TestAuthEndpoints : public QObject
{
    Q_OBJECT

    ApiFixture m_fixture;

private Q_SLOTS:
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup() { m_fixture.stop(); }

    void requestShape_data()
    {
        requestShapeColumns();
        // The sign-in exchanges and the sample prompts also work without a token and then go out
        // unsigned. The calls that manage tokens refuse instead.
        const auto unsignedCall = WithoutToken::SendsUnsigned;
        const auto signedCall = WithoutToken::Refuses;

        QTest::newRow("pair") << Call([](APIClient &c) -> QCoro::Task<> { co_await c.pair(u"c-1"_s); })
                              << u"POST"_s << u"api/auth/pair"_s << QString()
                              << QByteArray(R"({"code":"c-1"})") << true << unsignedCall;
        QTest::newRow("apple without name")
            << Call([](APIClient &c) -> QCoro::Task<> {
                   co_await c.appleSignIn(u"id-tok"_s, u"nonce-1"_s, std::nullopt, u"Sam's laptop"_s);
               })
            << u"POST"_s << u"api/auth/apple"_s << QString()
            << QByteArray(R"({"identity_token":"id-tok","nonce":"nonce-1","device_name":"Sam's laptop"})")
            << true << unsignedCall;
        // An empty name is left out just like a missing one, so the body equals that of the row
        // before. The name in createConnection() is treated differently.
        QTest::newRow("apple with empty name")
            << Call([](APIClient &c) -> QCoro::Task<> {
                   co_await c.appleSignIn(u"id-tok"_s, u"nonce-1"_s, QString(), u"Sam's laptop"_s);
               })
            << u"POST"_s << u"api/auth/apple"_s << QString()
            << QByteArray(R"({"identity_token":"id-tok","nonce":"nonce-1","device_name":"Sam's laptop"})")
            << true << unsignedCall;
        QTest::newRow("apple with name")
            << Call([](APIClient &c) -> QCoro::Task<> {
                   co_await c.appleSignIn(u"id-tok"_s, u"nonce-1"_s, u"S"_s, u"Sam's laptop"_s);
               })
            << u"POST"_s << u"api/auth/apple"_s << QString()
            << QByteArray(
                   R"({"identity_token":"id-tok","nonce":"nonce-1","device_name":"Sam's laptop","name":"S"})")
            << true << unsignedCall;
        // The client takes code, verifier, redirect address and device name in this order. Three
        // of the four are plain strings that could be swapped unnoticed, so each has its own value
        // here.
        QTest::newRow("google")
            << Call([](APIClient &c) -> QCoro::Task<> {
                   co_await c.googleSignIn(u"g-code"_s, u"verifier"_s, u"orvella:/cb"_s, u"desk"_s);
               })
            << u"POST"_s << u"api/auth/google"_s << QString()
            << QByteArray(
                   R"({"code":"g-code","code_verifier":"verifier","redirect_uri":"orvella:/cb","device_name":"desk"})")
            << true << unsignedCall;
        QTest::newRow("list") << Call([](APIClient &c) -> QCoro::Task<> { co_await c.listConnections(); })
                              << u"GET"_s << u"api/tokens"_s << QString() << QByteArray() << false
                              << signedCall;
        QTest::newRow("create") << Call([](APIClient &c) -> QCoro::Task<> {
            co_await c.createConnection(u"Agent"_s);
        }) << u"POST"_s << u"api/tokens"_s
                                << QString() << QByteArray(R"({"name":"Agent"})") << true << signedCall;
        // The empty name is sent as it is; the key is not dropped as it is for the Apple sign-in.
        QTest::newRow("create with empty name")
            << Call([](APIClient &c) -> QCoro::Task<> { co_await c.createConnection(QString()); })
            << u"POST"_s << u"api/tokens"_s << QString() << QByteArray(R"({"name":""})") << true
            << signedCall;
        // The hash travels in a JSON body on a DELETE request, not in the path or a query.
        QTest::newRow("revoke") << Call([](APIClient &c) -> QCoro::Task<> {
            co_await c.revokeConnection(u"h1"_s);
        }) << u"DELETE"_s << u"api/tokens"_s
                                << QString() << QByteArray(R"({"hash":"h1"})") << true << signedCall;
        QTest::newRow("prompts") << Call([](APIClient &c) -> QCoro::Task<> { co_await c.samplePrompts(); })
                                 << u"GET"_s << u"api/prompts"_s << QString() << QByteArray() << false
                                 << unsignedCall;
    }

    void requestShape() { verifyRequestShape(m_fixture); }

    // The three exchanges read their replies alike; a 401 is a rejection
    // even though they send no token.
    void signInReplies_data()
    {
        // On success the outcome text includes the token that was read, so one column covers both
        // values and errors.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");

        QTest::newRow("token") << 200 << QByteArray(R"({"token":"t-123","extra":1})") << u"ok t-123"_s;
        // Any extra key is ignored in the row above, and 201 is as good as 200 here.
        // samplePrompts() is stricter about the status.
        QTest::newRow("201") << 201 << QByteArray(R"({"token":"t-9"})") << u"ok t-9"_s;
        QTest::newRow("no token") << 200 << QByteArray("{}") << u"decoding: required key is missing"_s;
        // The number 5 is not turned into the text "5".
        QTest::newRow("token not text") << 200 << QByteArray(R"({"token":5})") << u"decoding"_s;
        QTest::newRow("not JSON") << 200 << QByteArray("<html/>") << u"decoding"_s;
        // The reason in the body is not passed on: a 401 gives the same outcome whatever it says.
        QTest::newRow("401") << 401 << QByteArray(R"({"error":"bad nonce"})") << u"unauthorised"_s;
        QTest::newRow("400") << 400 << QByteArray("code already used") << u"server 400: code already used"_s;
        // The bytes 0xFF and 0xFE never occur in UTF-8, so the error keeps its status but has no
        // text.
        QTest::newRow("500 not UTF-8") << 500 << QByteArray("\xff\xfe") << u"server 500: "_s;
    }

    void signInReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);

        // Clears the token the fixture's client may hold, so that a 401 is shown to mean a
        // rejection even for a request that carried no token.
        m_fixture.client->setToken(std::nullopt);
        // All three exchanges return a task with a token string, which lets one list and one loop
        // serve them. The lambdas pass that task on and are not coroutines themselves.
        const QList<std::pair<QString, std::function<QCoro::Task<QString>(APIClient &)>>> exchanges {
            {u"api/auth/pair"_s,
             [](APIClient &c) {
                 return c.pair(u"c"_s);
             }},
            {u"api/auth/apple"_s,
             [](APIClient &c) {
                 return c.appleSignIn(u"i"_s, u"n"_s, std::nullopt, u"d"_s);
             }},
            {u"api/auth/google"_s,
             [](APIClient &c) {
                 return c.googleSignIn(u"c"_s, u"v"_s, u"r"_s, u"d"_s);
             }},
        };
        for (const auto &[path, exchange] : exchanges) {
            scriptReply(*m_fixture.service, u"POST"_s, path, status, body);
            const auto finished = finish(exchange(*m_fixture.client));
            // The value is read only after success. A reply with the token t-9 becomes "ok t-9"; a
            // failure goes through outcomeOf().
            const QString actual = finished.succeeded() ? u"ok "_s + *finished.value : outcomeOf(finished);
            verifyOutcome(actual, outcome);
        }
    }

    void listing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Connections>("expected");
        QTest::addColumn<QString>("outcome");

        // The last use is "yesterday" to show that times are kept as text and not parsed as dates.
        const QByteArray mcp =
            R"({"hash":"m1","name":"Agent","created_at":"2026-03-01T09:00:00Z","last_used_at":"yesterday","current":false,"kind":"mcp"})";
        const QByteArray device =
            R"({"hash":"d1","name":"Laptop","created_at":"2026-03-01T09:00:00Z","current":true,"kind":"device"})";
        // Only the hash and the creation time are given. The entry reads as a device that is not
        // current and has neither a name nor a last use, which is what d2 below expects.
        const QByteArray bare = R"({"hash":"d2","created_at":"2026-03-01T09:00:00Z"})";
        // The kind is compared with its case: "MCP" is not "mcp", so this entry ends up among the
        // devices and keeps its spelling.
        const QByteArray upper =
            R"({"hash":"d3","created_at":"2026-03-01T09:00:00Z","kind":"MCP","last_used_at":null})";
        // A null "current" reads as false, like a missing one.
        const QByteArray mcp2 =
            R"({"hash":"m2","created_at":"2026-03-01T09:00:00Z","kind":"mcp","current":null})";

        const TokenInfo m1 = token(u"m1"_s, u"Agent"_s, u"yesterday"_s, false, u"mcp"_s);
        const TokenInfo m2 = token(u"m2"_s, std::nullopt, std::nullopt, false, u"mcp"_s);
        const TokenInfo d1 = token(u"d1"_s, u"Laptop"_s, std::nullopt, true, u"device"_s);
        const TokenInfo d2 = token(u"d2"_s, std::nullopt, std::nullopt, false, u"device"_s);
        const TokenInfo d3 = token(u"d3"_s, std::nullopt, std::nullopt, false, u"MCP"_s);

        // Without "caps" the one limit fills both fields, so "max":4 gives 4 devices and 4
        // connections.
        QTest::newRow("max stands for both")
            << tokenListing(mcp + ',' + device, R"("max":4)") << Connections {{m1}, {d1}, 4, 4} << u"ok"_s;
        // Here "max":5 is overruled on both sides: the device limit becomes 3 and the connection
        // limit 1.
        QTest::newRow("caps replace max") << tokenListing(mcp, R"("max":5,"caps":{"device":3,"mcp":1})")
                                          << Connections {{m1}, {}, 3, 1} << u"ok"_s;
        QTest::newRow("null caps") << tokenListing(mcp, R"("max":2,"caps":null)")
                                   << Connections {{m1}, {}, 2, 2} << u"ok"_s;
        // Each list keeps the order of the reply. The entries arrive as d2, m1, d3, m2, d1 and
        // split into m1, m2 for the connections and d2, d3, d1 for the devices.
        QTest::newRow("defaults and order")
            << tokenListing(bare + ',' + mcp + ',' + upper + ',' + mcp2 + ',' + device, R"("max":9)")
            << Connections {{m1, m2}, {d2, d3, d1}, 9, 9} << u"ok"_s;
        QTest::newRow("empty") << tokenListing({}, R"("max":0)") << Connections {{}, {}, 0, 0} << u"ok"_s;
        // "max" stays required even when "caps" would replace it.
        QTest::newRow("no max, with caps")
            << tokenListing(mcp, R"("caps":{"device":3,"mcp":1})") << Connections {} << u"decoding"_s;
        // A single bad entry fails the whole listing; it is not skipped. The creation time "x" is
        // not what breaks it, since times are not parsed.
        QTest::newRow("entry without hash")
            << tokenListing(R"({"created_at":"x"})", R"("max":1)") << Connections {} << u"decoding"_s;
        QTest::newRow("current as text")
            << tokenListing(R"({"hash":"h","created_at":"x","current":"yes"})", R"("max":1)")
            << Connections {} << u"decoding"_s;
        // "caps" needs both limits. With one missing there is no falling back to "max" for the
        // other.
        QTest::newRow("caps half") << tokenListing(mcp, R"("max":1,"caps":{"device":3})") << Connections {}
                                   << u"decoding"_s;
    }

    void listing()
    {
        QFETCH(QByteArray, body);
        QFETCH(Connections, expected);
        QFETCH(QString, outcome);

        // The value is compared only when the call succeeded, so the empty Connections of the
        // failing rows is never looked at.
        if (const auto value = answer(m_fixture, u"GET"_s, u"api/tokens"_s, 200, body, outcome,
                                      [](APIClient &c) { return c.listConnections(); }))
            QCOMPARE(*value, expected);
    }

    void creatingAndRevokingReplies_data()
    {
        // The method picks the call below: POST creates a connection, DELETE revokes one.
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");

        QTest::newRow("created") << u"POST"_s << 200 << QByteArray(R"({"token":"t","hash":"h","name":"n"})")
                                 << u"ok"_s;
        // The hash is required because it is what a later revocation has to name.
        QTest::newRow("created without hash")
            << u"POST"_s << 200 << QByteArray(R"({"token":"t","name":"n"})") << u"decoding"_s;
        QTest::newRow("create over the cap")
            << u"POST"_s << 409 << QByteArray("too many") << u"server 409: too many"_s;
        QTest::newRow("revoked, 204") << u"DELETE"_s << 204 << QByteArray() << u"ok"_s;
        // Revoking looks at the status alone, so a body that is not JSON does no harm.
        QTest::newRow("revoked, any body") << u"DELETE"_s << 200 << QByteArray("<p>gone</p>") << u"ok"_s;
        QTest::newRow("revoke rejected") << u"DELETE"_s << 401 << QByteArray() << u"unauthorised"_s;
        QTest::newRow("revoke unknown")
            << u"DELETE"_s << 404 << QByteArray("no such token") << u"server 404: no such token"_s;
    }

    void creatingAndRevokingReplies()
    {
        QFETCH(QString, method);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);

        scriptReply(*m_fixture.service, method, u"api/tokens"_s, status, body);
        if (method == u"POST") {
            const auto finished = finish(m_fixture.client->createConnection(u"n"_s));
            verifyOutcome(outcomeOf(finished), outcome);
            // These are the values of the "created" row, the one row where creating succeeds. The
            // outer parentheses keep the commas inside the braces from splitting the macro's
            // arguments.
            if (finished.succeeded())
                QCOMPARE(*finished.value, (CreatedToken {u"t"_s, u"h"_s, u"n"_s}));
        } else {
            verifyOutcome(outcomeOf(finish(m_fixture.client->revokeConnection(u"h"_s))), outcome);
        }
    }

    void samplePromptReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<RemotePrompt>>("expected");
        QTest::addColumn<QString>("outcome");

        // Any status but 200 ends in this one error. Its status is 0, so neither the real status
        // nor the body's text reaches the caller.
        const QString unavailable = u"server 0: prompts unavailable"_s;
        // The prompts keep their order and the unknown key "extra" is ignored. The raw string
        // holds the escapes \n as written; decoding the JSON turns them into the blank line
        // expected in the second text.
        QTest::newRow("two prompts")
            << 200
            << QByteArray(
                   R"({"prompts":[{"id":"a","title":"A","subtitle":"sa","text":"ta"},{"id":"b","title":"B","subtitle":"sb","text":"tb\n\ntb2","extra":0}]})")
            << QList<RemotePrompt> {{u"a"_s, u"A"_s, u"sa"_s, u"ta"_s},
                                    {u"b"_s, u"B"_s, u"sb"_s, u"tb\n\ntb2"_s}}
            << u"ok"_s;
        QTest::newRow("empty") << 200 << QByteArray(R"({"prompts":[]})") << QList<RemotePrompt>() << u"ok"_s;
        // On a 200 the usual decoding errors apply. A missing list is an error, while the empty
        // list in the row above is a valid answer.
        QTest::newRow("no prompts key")
            << 200 << QByteArray("{}") << QList<RemotePrompt>() << u"decoding: required key is missing"_s;
        QTest::newRow("prompt without text")
            << 200 << QByteArray(R"({"prompts":[{"id":"a","title":"A","subtitle":"s"}]})")
            << QList<RemotePrompt>() << u"decoding"_s;
        // Being a success status is not enough: 204 has nothing to read, and the 201 below is
        // refused although its body would decode.
        QTest::newRow("204") << 204 << QByteArray() << QList<RemotePrompt>() << unavailable;
        QTest::newRow("201 with prompts")
            << 201 << QByteArray(R"({"prompts":[]})") << QList<RemotePrompt>() << unavailable;
        QTest::newRow("401") << 401 << QByteArray("no") << QList<RemotePrompt>() << unavailable;
        QTest::newRow("500") << 500 << QByteArray("down") << QList<RemotePrompt>() << unavailable;
    }

    void samplePromptReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QList<RemotePrompt>, expected);
        QFETCH(QString, outcome);

        if (const auto value = answer(m_fixture, u"GET"_s, u"api/prompts"_s, status, body, outcome,
                                      [](APIClient &c) { return c.samplePrompts(); }))
            QCOMPARE(*value, expected);
    }

    void promptsFromTheStandIn()
    {
        const auto finished = finish(m_fixture.client->samplePrompts());
        QVERIFY(finished.succeeded());
        QCOMPARE(finished.value->size(), m_fixture.service->tokens().prompts.size());
        QCOMPARE(finished.value->constFirst().id,
                 m_fixture.service->tokens().prompts.first()[u"id"_s].toString());
    }

    // The code a web sign-in ends with becomes a token once; that token then
    // signs requests, is listed as the current device, and stops working
    // once revoked.
    void signInCodeIsExchangedOnce()
    {
        StandInService &service = *m_fixture.service;
        const QString code = service.tokens().newSignInCode();
        // A second client that starts without a token and borrows the fixture's network session.
        // It is local to the slot, so it is gone before cleanup() stops the fixture.
        APIClient fresh(service.baseURL(), std::nullopt, m_fixture.session.get());

        const auto paired = finish(fresh.pair(code));
        QVERIFY(paired.succeeded());
        const QString newToken = *paired.value;
        // At least 32 letters, digits or hyphens and nothing else. \z matches only at the very
        // end, where $ would let a trailing line break through.
        QVERIFY(QRegularExpression(u"\\A[A-Za-z0-9-]{32,}\\z"_s).match(newToken).hasMatch());
        QVERIFY(!fresh.hasToken()); // the exchange leaves the client as it was

        // The code was used up by the first exchange. The failure is a 400 and not a 401, and its
        // text is the raw JSON body.
        QCOMPARE(outcomeOf(finish(fresh.pair(code))),
                 uR"(server 400: {"error":"That sign-in code is not valid any more."})"_s);

        // pair() only returns the token; the caller has to install it before the client can sign
        // requests.
        fresh.setToken(newToken);
        const auto listed = finish(fresh.listConnections());
        QVERIFY(listed.succeeded());
        // Looks for the entry flagged as current instead of taking the first, since the listing
        // need not hold this token alone. The next line rules out the end iterator before it is
        // dereferenced.
        const auto current = std::find_if(listed.value->devices.cbegin(), listed.value->devices.cend(),
                                          [](const TokenInfo &info) { return info.current; });
        QVERIFY(current != listed.value->devices.cend());
        QCOMPARE(current->name, u"Desktop"_s);
        QVERIFY(current->lastUsedAt);

        // The client revokes the very token it signs with. That request still succeeds, the
        // following one is rejected, and the fixture's own token keeps working.
        QVERIFY(finish(fresh.revokeConnection(current->hash)).succeeded());
        QCOMPARE(outcomeOf(finish(fresh.listConnections())), u"unauthorised"_s);
        QVERIFY(finish(m_fixture.client->listConnections()).succeeded());
    }

    void newConnectionIsListedUntilRevoked()
    {
        StandInService &service = *m_fixture.service;
        // The first number limits devices and the second AI connections, as the checks of
        // deviceMax and mcpMax below confirm.
        service.tokens().caps = std::pair<qint64, qint64>(4, 1);

        const auto created = finish(m_fixture.client->createConnection(u"Nightly agent"_s));
        QVERIFY(created.succeeded());
        QCOMPARE(created.value->name, u"Nightly agent"_s);
        QVERIFY(created.value->token.size() >= 32);

        // This client signs with the new connection's token, so the single entry among the
        // connections must also be flagged as current.
        APIClient agent(service.baseURL(), created.value->token, m_fixture.session.get());
        const auto listed = finish(agent.listConnections());
        QVERIFY(listed.succeeded());
        QCOMPARE(listed.value->tokens.size(), 1);
        QCOMPARE(listed.value->tokens.constFirst().hash, created.value->hash);
        QVERIFY(listed.value->tokens.constFirst().current);
        QCOMPARE(listed.value->deviceMax, 4);
        QCOMPARE(listed.value->mcpMax, 1);

        // One AI connection is all this plan allows.
        QCOMPARE(outcomeOf(finish(m_fixture.client->createConnection(u"Second"_s))).left(11),
                 u"server 409:"_s);

        // Here another client does the revoking: the fixture's own token stays valid and can still
        // ask for the listing, which has no connections left.
        QVERIFY(finish(m_fixture.client->revokeConnection(created.value->hash)).succeeded());
        QCOMPARE(outcomeOf(finish(agent.listConnections())), u"unauthorised"_s);
        QVERIFY(finish(m_fixture.client->listConnections()).value->tokens.isEmpty());
    }
};

// As the class has Q_OBJECT and is defined in a .cpp, its moc output is included right here at the
// end.
ORVELLA_TEST_MAIN(TestAuthEndpoints)
#include "tst_authendpoints.moc"

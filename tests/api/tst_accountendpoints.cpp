// The account endpoints: deleting the account, usage, the welcome mark and
// registering a device for notifications.

#include "endpointchecks.h"
#include "testenvironment.h"

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(DeleteAccountOutcome)
Q_DECLARE_METATYPE(Usage)

class TestAccountEndpoints : public QObject
{
    Q_OBJECT

    ApiFixture m_fixture;

    // Every call of this family, for the status rules they share.
    static QList<Call> everyCall()
    {
        // Each lambda awaits its call and drops the value, so calls with different result types
        // fit the one type Call, while a failure still leaves as an exception. None of them
        // captures anything: captures live in the lambda object and not in the coroutine frame, so
        // a captured value could be gone by the time a suspended call resumes.
        return {
            [](APIClient &c) -> QCoro::Task<> { co_await c.deleteAccount(std::nullopt, false); },
            [](APIClient &c) -> QCoro::Task<> { co_await c.usage(); },
            [](APIClient &c) -> QCoro::Task<> { co_await c.hasBeenWelcomed(); },
            [](APIClient &c) -> QCoro::Task<> { co_await c.markWelcomed(); },
            [](APIClient &c) -> QCoro::Task<> { co_await c.unregisterPush(u"d"_s); },
        };
    }

private Q_SLOTS:
    // Qt Test skips the test body when this check fails, so the slots may use the fixture's
    // service and client without testing them first.
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup() { m_fixture.stop(); }

    void requestShape_data()
    {
        // Declares the columns, so it has to run before the first row. The values streamed below
        // must keep the order and types of those columns, as Qt Test matches them by position.
        requestShapeColumns();
        // Goes into the last column of every row here: without a token these calls are expected to
        // refuse instead of sending an unsigned request.
        const auto refuses = WithoutToken::Refuses;

        // With no code and no force the body is still an object, "{}". Both keys are left out, not
        // sent as null or false.
        QTest::newRow("delete, nothing given")
            << Call([](APIClient &c) -> QCoro::Task<> { co_await c.deleteAccount(std::nullopt, false); })
            << u"POST"_s << u"api/account/delete"_s << QString() << QByteArray("{}") << true << refuses;
        QTest::newRow("delete, forced")
            << Call([](APIClient &c) -> QCoro::Task<> { co_await c.deleteAccount(std::nullopt, true); })
            << u"POST"_s << u"api/account/delete"_s << QString() << QByteArray(R"({"force":true})") << true
            << refuses;
        // QString() inside the optional is a present value, so the key goes out with empty text.
        // Only std::nullopt drops it.
        QTest::newRow("delete, empty Apple code")
            << Call([](APIClient &c) -> QCoro::Task<> { co_await c.deleteAccount(QString(), false); })
            << u"POST"_s << u"api/account/delete"_s << QString() << QByteArray(R"({"apple_code":""})") << true
            << refuses;
        QTest::newRow("delete, both")
            << Call([](APIClient &c) -> QCoro::Task<> { co_await c.deleteAccount(u"ac-1"_s, true); })
            << u"POST"_s << u"api/account/delete"_s << QString()
            << QByteArray(R"({"apple_code":"ac-1","force":true})") << true << refuses;
        // For a call without a body the expected bytes are empty and the flag after them is false;
        // rows with a JSON body have true there.
        QTest::newRow("usage") << Call([](APIClient &c) -> QCoro::Task<> { co_await c.usage(); }) << u"GET"_s
                               << u"api/usage"_s << QString() << QByteArray() << false << refuses;
        QTest::newRow("welcome question")
            << Call([](APIClient &c) -> QCoro::Task<> { co_await c.hasBeenWelcomed(); }) << u"GET"_s
            << u"api/onboarded"_s << QString() << QByteArray() << false << refuses;
        // A POST with no body at all, unlike the plain delete call, which sends "{}". The path is
        // that of the welcome question, so the method alone tells the two apart.
        QTest::newRow("welcome mark")
            << Call([](APIClient &c) -> QCoro::Task<> { co_await c.markWelcomed(); }) << u"POST"_s
            << u"api/onboarded"_s << QString() << QByteArray() << false << refuses;
        QTest::newRow("register push")
            << Call([](APIClient &c) -> QCoro::Task<> {
                   // A kind that is switched off is sent as false, not left out. QMap iterates in
                   // key order, which puts "briefing" before "shared".
                   const QMap<QString, bool> kinds {{u"briefing"_s, true}, {u"shared"_s, false}};
                   co_await c.registerPush(u"dev-1"_s, u"sandbox"_s, kinds, 8, u"Europe/Berlin"_s);
               })
            << u"POST"_s << u"api/push/register"_s << QString()
            << QByteArray(
                   R"({"device_token":"dev-1","environment":"sandbox","kinds":{"briefing":true,"shared":false},"daily_hour":8,"tz":"Europe/Berlin"})")
            << true << refuses;
        // An empty map still goes out as "kinds":{}, so the key is present in either case.
        QTest::newRow("register push, no kinds")
            << Call([](APIClient &c) -> QCoro::Task<> {
                   co_await c.registerPush(u"dev-1"_s, u"production"_s, {}, 23, u"UTC"_s);
               })
            << u"POST"_s << u"api/push/register"_s << QString()
            << QByteArray(
                   R"({"device_token":"dev-1","environment":"production","kinds":{},"daily_hour":23,"tz":"UTC"})")
            << true << refuses;
        // Removal uses the same method and path as registration. What marks it is "remove":true
        // beside the device token, and the other registration fields are not sent.
        QTest::newRow("unregister push")
            << Call([](APIClient &c) -> QCoro::Task<> { co_await c.unregisterPush(u"dev-1"_s); }) << u"POST"_s
            << u"api/push/register"_s << QString() << QByteArray(R"({"device_token":"dev-1","remove":true})")
            << true << refuses;
    }

    // There is no QFETCH here because the helper reads the current row itself. Its column names
    // therefore have to agree with those set up by requestShapeColumns().
    void requestShape() { verifyRequestShape(m_fixture); }

    // No status of these calls is read as a refusal in words; 401 and the
    // rest map as the frame maps them.
    void sharedStatusRules_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");

        // The status decides alone: the text "expired" from the body does not appear in the
        // expected outcome.
        QTest::newRow("401") << 401 << QByteArray(R"({"message":"expired"})") << u"unauthorised"_s;
        // The message is not unpacked from the JSON. The whole body follows the status, braces
        // included.
        QTest::newRow("400 with a message")
            << 400 << QByteArray(R"({"message":"no"})") << uR"(server 400: {"message":"no"})"_s;
        QTest::newRow("429") << 429 << QByteArray("slow down") << u"server 429: slow down"_s;
        QTest::newRow("500 plain") << 500 << QByteArray("boom") << u"server 500: boom"_s;
        // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 cannot continue it, so the body is not
        // valid text. The status is kept and the text after it stays empty.
        QTest::newRow("500 not UTF-8") << 500 << QByteArray("\xc3\x28") << u"server 500: "_s;
    }

    void sharedStatusRules()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);

        // These methods and paths are the ones the calls of everyCall() use; the two welcome calls
        // share api/onboarded, one by GET and one by POST. A call added there with another path
        // needs that path in this list too.
        verifyEveryCall(m_fixture, {u"GET"_s, u"POST"_s},
                        {u"api/account/delete"_s, u"api/usage"_s, u"api/onboarded"_s, u"api/push/register"_s},
                        everyCall(), status, body, outcome);
    }

    void deletionReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<DeleteAccountOutcome>("expected");
        QTest::addColumn<QString>("outcome");

        // Filler for the rows that end in an error. deletionReplies() compares the value only when
        // answer() hands one back, so its content does not matter there.
        const DeleteAccountOutcome none;
        // 428 is a regular answer and not a failure: it becomes the value AppleAuthRequired with
        // the outcome "ok". The body plays no part, as the next row shows by having none.
        QTest::newRow("428 with a body") << 428 << QByteArray(R"({"error":"apple"})")
                                         << DeleteAccountOutcome(AppleAuthRequired {}) << u"ok"_s;
        QTest::newRow("428 without a body")
            << 428 << QByteArray() << DeleteAccountOutcome(AppleAuthRequired {}) << u"ok"_s;
        // The key "deleted" has to be present and a boolean, but its value does not change the
        // result: false on a 200 still reads as AccountDeleted. Without "revoked" the optional
        // inside stays empty.
        QTest::newRow("deleted false") << 200 << QByteArray(R"({"deleted":false})")
                                       << DeleteAccountOutcome(AccountDeleted {std::nullopt}) << u"ok"_s;
        QTest::newRow("revoked") << 200 << QByteArray(R"({"deleted":true,"revoked":true})")
                                 << DeleteAccountOutcome(AccountDeleted {true}) << u"ok"_s;
        // A null "revoked" reads the same as a missing one, and differs from false.
        QTest::newRow("revoked null") << 200 << QByteArray(R"({"deleted":true,"revoked":null})")
                                      << DeleteAccountOutcome(AccountDeleted {std::nullopt}) << u"ok"_s;
        // "revoked" alone is not enough: a success reply without "deleted" is a decoding error.
        QTest::newRow("no deleted") << 200 << QByteArray(R"({"revoked":true})") << none << u"decoding"_s;
        QTest::newRow("deleted as text")
            << 200 << QByteArray(R"({"deleted":"yes"})") << none << u"decoding"_s;
        QTest::newRow("403") << 403 << QByteArray("not allowed") << none << u"server 403: not allowed"_s;
    }

    void deletionReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(DeleteAccountOutcome, expected);
        QFETCH(QString, outcome);

        // The lambda returns the client's task directly instead of awaiting it, so the outcome
        // value survives for the comparison. On a row that expects an error there is no value and
        // the comparison is skipped.
        if (const auto value = answer(m_fixture, u"POST"_s, u"api/account/delete"_s, status, body, outcome,
                                      [](APIClient &c) { return c.deleteAccount(std::nullopt, false); }))
            QCOMPARE(*value, expected);
    }

    void usageReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Usage>("expected");
        QTest::addColumn<bool>("exhausted");
        QTest::addColumn<QString>("outcome");

        // Filler for the failing rows. usageReplies() looks at it, and at the "exhausted" column,
        // only after a successful call.
        const Usage none {0, {}, 0, 0};
        // The key "plan" has no counterpart in the expected value, so unknown keys must be
        // ignored. With 3 of 50 used, the allowance is not exhausted.
        QTest::newRow("everything")
            << QByteArray(
                   R"({"open_tasks":12,"task_cap":100,"mcp_used_today":3,"mcp_cap":50,"email":"a@b.org","name":"Sam","plan":"pro"})")
            << Usage {12, 100, 3, 50, u"a@b.org"_s, u"Sam"_s} << false << u"ok"_s;
        // The task cap, the email and the name may be missing; the optional cap is then empty,
        // which is not the same as a cap of 0.
        QTest::newRow("no cap") << QByteArray(R"({"open_tasks":1,"mcp_used_today":0,"mcp_cap":5})")
                                << Usage {1, {}, 0, 5} << false << u"ok"_s;
        QTest::newRow("null cap and name")
            << QByteArray(R"({"open_tasks":1,"task_cap":null,"mcp_used_today":0,"mcp_cap":5,"name":null})")
            << Usage {1, {}, 0, 5} << false << u"ok"_s;
        // Reaching the cap already counts as exhausted: 5 used of 5 gives true.
        QTest::newRow("allowance used up") << QByteArray(R"({"open_tasks":1,"mcp_used_today":5,"mcp_cap":5})")
                                           << Usage {1, {}, 5, 5} << true << u"ok"_s;
        // Unlike the task cap, the MCP cap is required. A missing key and a null one, as in the
        // next row, are told apart by their error texts.
        QTest::newRow("no MCP cap") << QByteArray(R"({"open_tasks":1,"mcp_used_today":0})") << none << false
                                    << u"decoding: required key is missing"_s;
        QTest::newRow("null open count")
            << QByteArray(R"({"open_tasks":null,"mcp_used_today":0,"mcp_cap":5})") << none << false
            << u"decoding: required key is null"_s;
        // 1.5 is refused and not rounded or cut to 1.
        QTest::newRow("count with a fraction")
            << QByteArray(R"({"open_tasks":1.5,"mcp_used_today":0,"mcp_cap":5})") << none << false
            << u"decoding"_s;
    }

    void usageReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(Usage, expected);
        QFETCH(bool, exhausted);
        QFETCH(QString, outcome);

        scriptReply(*m_fixture.service, u"GET"_s, u"api/usage"_s, 200, body);
        const auto finished = finish(m_fixture.client->usage());
        // The reader's own error: not wrapped as an unexpected response.
        verifyOutcome(outcomeOf(finished), outcome);
        // The value exists only after success, so it must not be dereferenced on the error rows.
        // The exhausted flag is worked out by the value itself and checked apart from the decoded
        // fields.
        if (finished.succeeded()) {
            QCOMPARE(*finished.value, expected);
            QCOMPARE(finished.value->mcpExhausted(), exhausted);
        }
    }

    void welcomeReplies_data()
    {
        // The method picks the call in welcomeReplies(): GET asks the question, POST sets the
        // mark.
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");

        // For the question the outcome text carries the boolean as well, so a wrong answer and a
        // failed call both show up in one comparison.
        QTest::newRow("welcomed") << u"GET"_s << 200 << QByteArray(R"({"onboarded":true})") << u"ok true"_s;
        QTest::newRow("not yet") << u"GET"_s << 200 << QByteArray(R"({"onboarded":false})") << u"ok false"_s;
        // A missing key does not mean "not yet": it is an error, and so is the number 1 in the
        // next row, which is not taken for true.
        QTest::newRow("empty object") << u"GET"_s << 200 << QByteArray("{}") << u"decoding"_s;
        QTest::newRow("as a number") << u"GET"_s << 200 << QByteArray(R"({"onboarded":1})") << u"decoding"_s;
        // Setting the mark reads nothing from the reply. An empty 204 and a 200 with plain text
        // are both a success.
        QTest::newRow("marked, 204") << u"POST"_s << 204 << QByteArray() << u"ok"_s;
        QTest::newRow("marked, not JSON") << u"POST"_s << 200 << QByteArray("fine") << u"ok"_s;
    }

    void welcomeReplies()
    {
        QFETCH(QString, method);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);

        scriptReply(*m_fixture.service, method, u"api/onboarded"_s, status, body);
        if (method == u"GET") {
            const auto finished = finish(m_fixture.client->hasBeenWelcomed());
            // Success is tested first, because only then is there a value to read. A reply of
            // {"onboarded":false} succeeds with the value false and becomes "ok false", not an
            // error.
            verifyOutcome(finished.succeeded() ? (*finished.value ? u"ok true"_s : u"ok false"_s)
                                               : outcomeOf(finished),
                          outcome);
        } else {
            verifyOutcome(outcomeOf(finish(m_fixture.client->markWelcomed())), outcome);
        }
    }

    void pushRepliesNeedOnlyASuccessStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("204 empty") << 204 << QByteArray();
        QTest::newRow("200 not JSON") << 200 << QByteArray("<html>ok</html>");
        // Even a body that says "ok":false counts as success, since the status alone decides.
        QTest::newRow("200 false") << 200 << QByteArray(R"({"ok":false})");
    }

    void pushRepliesNeedOnlyASuccessStatus()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);

        // Registering and removing share this method and path, so the scripted reply matches
        // either call.
        m_fixture.service->script(u"POST"_s, u"api/push/register"_s,
                                  StandInScript::respond(StandInReply::text(status, body)));
        QCOMPARE(outcomeOf(finish(m_fixture.client->registerPush(u"d"_s, u"e"_s, {}, 1, u"UTC"_s))), u"ok"_s);
        QCOMPARE(outcomeOf(finish(m_fixture.client->unregisterPush(u"d"_s))), u"ok"_s);
    }

    void welcomeIsMarkedOnce()
    {
        QCOMPARE(*finish(m_fixture.client->hasBeenWelcomed()).value, false);
        QVERIFY(finish(m_fixture.client->markWelcomed()).succeeded());
        QCOMPARE(*finish(m_fixture.client->hasBeenWelcomed()).value, true);
    }

    void usageCountsTheOpenItems()
    {
        StandInList &list = m_fixture.service->list();
        // An item without a status counts as open. The done one and the one with a deletion time
        // do not, so three seeded items give a count of 1.
        list.seedItem({{u"title"_s, u"Open"_s}});
        list.seedItem({{u"title"_s, u"Done"_s}, {u"status"_s, u"done"_s}});
        list.seedItem({{u"title"_s, u"Gone"_s}, {u"deleted_at"_s, list.now()}});
        m_fixture.service->account().mcpUsedToday = 200;

        const auto finished = finish(m_fixture.client->usage());
        QVERIFY(finished.succeeded());
        QCOMPARE(finished.value->openTasks, 1);
        QCOMPARE(finished.value->name, u"Sam Rivera"_s);
        QVERIFY(finished.value->mcpExhausted());
    }

    // The service may want an Apple authorisation code first; once deleted,
    // every token of the account is gone.
    void deletingTheAccount()
    {
        StandInService &service = *m_fixture.service;
        service.account().appleAuthRequired = true;

        // Asking without a code must leave the account untouched. The test therefore checks the
        // service's own flag as well as the reply.
        auto outcome = finish(m_fixture.client->deleteAccount(std::nullopt, false));
        QCOMPARE(*outcome.value, DeleteAccountOutcome(AppleAuthRequired {}));
        QVERIFY(!service.account().deleted);

        outcome = finish(m_fixture.client->deleteAccount(u"apple-code"_s, false));
        QCOMPARE(*outcome.value, DeleteAccountOutcome(AccountDeleted {true}));
        QVERIFY(service.account().deleted);
        // The client still holds the token it had before the deletion, and the service now rejects
        // it.
        QCOMPARE(outcomeOf(finish(m_fixture.client->usage())), u"unauthorised"_s);
    }

    void registeringAndRemovingADevice()
    {
        // A reference and not a copy, so the registrations made by the calls below become visible
        // through it.
        StandInAccount &account = m_fixture.service->account();
        const QMap<QString, bool> kinds {{u"briefing"_s, true}};
        QVERIFY(
            finish(m_fixture.client->registerPush(u"dev-7"_s, u"production"_s, kinds, 7, u"Europe/Paris"_s))
                .succeeded());
        // Registrations are stored by device token, with their fields under the names used in the
        // request. value() yields an empty default for a missing entry, so a lost registration
        // fails the comparison instead of crashing.
        QCOMPARE(account.pushRegistrations.value(u"dev-7"_s).value(u"tz"_s).toString(), u"Europe/Paris"_s);

        QVERIFY(finish(m_fixture.client->unregisterPush(u"dev-7"_s)).succeeded());
        QVERIFY(account.pushRegistrations.isEmpty());

        // The stand-in checks the hour as the service does.
        QCOMPARE(outcomeOf(
                     finish(m_fixture.client->registerPush(u"dev-7"_s, u"production"_s, kinds, 24, u"UTC"_s)))
                     .left(11),
                 u"server 400:"_s);
    }
};

// The test class is defined in a .cpp, so the moc output included below has to come after it,
// where the class is complete.
ORVELLA_TEST_MAIN(TestAccountEndpoints)
#include "tst_accountendpoints.moc"

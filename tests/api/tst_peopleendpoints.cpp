// The people endpoint: what each action sends, how the service's refusals
// and replies read, the invitation texts and links, and the stand-in's
// invitation cycle.

#include "endpointchecks.h"
#include "model/peoplewords.h"
#include "testenvironment.h"

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// The newline at the end is part of the text, so the link that follows it in a message stands on a
// line of its own.
const QString invitationSentence =
    u"I'd like to connect on Orvella so we can send each other things to do.\n"_s;

// Pastes raw JSON fragments together. `profile` must be a whole object, `people` holds objects
// joined by commas or nothing at all, and `tail` must be empty or begin with a comma because it
// follows the closing bracket of `invites`.
QByteArray snapshotWith(const QByteArray &profile, const QByteArray &people, const QByteArray &tail)
{
    return R"({"profile":)" + profile + R"(,"people":[)" + people + R"(],"invites":[])" + tail + "}";
}

// Slashes in addresses are written "\/" (the same JSON) so that no "//" stands in the raw strings.
const QByteArray namedProfile = R"({"display_name":"Sam","suggestion":"Sam R","needs_name":false})";
// Begins with a comma so that it can serve as the tail of `snapshotWith`.
const QByteArray originAndTtl = R"(,"origin":"https:\/\/orvella.example","ttl_days":7)";

// The date goes in exactly as given, so the caller supplies the JSON quotes. That is what lets a
// row in `dates_data` put a bare number in its place.
QByteArray personConnectedAt(const QByteArray &date)
{
    return R"({"id":"p-1","name":"Ada","connected_at":)" + date + R"(,"invited_by_me":true})";
}

} // namespace

// Test data columns carry these types, and a `QVariant` can hold them only once they are declared.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(PeopleSnapshot)
Q_DECLARE_METATYPE(PeopleProfile)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestPeopleEndpoints : public QObject
{
    Q_OBJECT

    ApiFixture m_fixture;

    // One call for each people request, for tests where only the reply matters. The arguments are
    // fillers. A new action has to be added here, or the refusal rows won't cover it.
    static QList<Call> everyCall()
    {
        // Each lambda awaits its call and drops the result, which gives calls with different
        // result types the one `Call` type. The lambdas capture nothing, so a running coroutine
        // needs only the client to stay alive.
        return {
            [](APIClient &c) -> QCoro::Task<> { co_await c.people(); },
            [](APIClient &c) -> QCoro::Task<> { co_await c.mintInvite(); },
            [](APIClient &c) -> QCoro::Task<> { co_await c.redeemInvite(u"CODE"_s); },
            [](APIClient &c) -> QCoro::Task<> { co_await c.setDisplayName(u"Sam"_s); },
            [](APIClient &c) -> QCoro::Task<> { co_await c.removePerson(u"p-1"_s); },
            [](APIClient &c) -> QCoro::Task<> { co_await c.cancelInvite(u"h"_s); },
            [](APIClient &c) -> QCoro::Task<> { co_await c.lookUpInvite(u"CODE"_s); },
        };
    }

private Q_SLOTS:
    // Qt Test runs this before every data row, not just once per function, so replies scripted or
    // state left by one row don't reach the next. If it fails, the row's test body is not run.
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup() { m_fixture.stop(); }

    void requestShape_data()
    {
        // The columns are declared by the shared helper, so the values in each row below must keep
        // its order and types. A mismatch shows up only when the test runs.
        requestShapeColumns();
        const auto refuses = WithoutToken::Refuses;
        const QString path = u"api/people"_s;
        const QString none;

        // The snapshot is the only GET, and its body is empty. The other requests share the path
        // and are told apart by the `action` member of their body.
        QTest::newRow("snapshot") << Call([](APIClient &c) -> QCoro::Task<> { co_await c.people(); })
                                  << u"GET"_s << path << none << QByteArray() << false << refuses;
        QTest::newRow("invite") << Call([](APIClient &c) -> QCoro::Task<> { co_await c.mintInvite(); })
                                << u"POST"_s << path << none << QByteArray(R"({"action":"invite"})") << true
                                << refuses;
        // The spaces around the code are expected in the body as they were passed: the client
        // sends what it is given and trims nothing.
        QTest::newRow("redeem") << Call([](APIClient &c) -> QCoro::Task<> {
            co_await c.redeemInvite(u" AB12 "_s);
        }) << u"POST"_s << path << none
                                << QByteArray(R"({"action":"redeem","code":" AB12 "})") << true << refuses;
        QTest::newRow("name") << Call([](APIClient &c) -> QCoro::Task<> {
            co_await c.setDisplayName(u" Sam "_s);
        }) << u"POST"_s << path
                              << none << QByteArray(R"({"action":"name","display_name":" Sam "})") << true
                              << refuses;
        QTest::newRow("remove") << Call([](APIClient &c) -> QCoro::Task<> {
            co_await c.removePerson(u"p-3"_s);
        }) << u"POST"_s << path << none
                                << QByteArray(R"({"action":"remove","id":"p-3"})") << true << refuses;
        // An invitation is cancelled by its hash under the key `hash`, whereas a person is removed
        // by `id`.
        QTest::newRow("cancel") << Call([](APIClient &c) -> QCoro::Task<> {
            co_await c.cancelInvite(u"h-9"_s);
        }) << u"POST"_s << path << none
                                << QByteArray(R"({"action":"cancel","hash":"h-9"})") << true << refuses;
        QTest::newRow("look") << Call([](APIClient &c) -> QCoro::Task<> {
            co_await c.lookUpInvite(u"AB12"_s);
        }) << u"POST"_s << path
                              << none << QByteArray(R"({"action":"look","code":"AB12"})") << true << refuses;
    }

    void requestShape() { verifyRequestShape(m_fixture); }

    // Every people call reads a refusal the same way, before anything else.
    void refusalsAndStatuses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The outcome is the error put into words: "people refusal:" with the message and any
        // reason in brackets, or "server" with the status and the raw body when the reply can't be
        // read as a refusal.
        QTest::addColumn<QString>("outcome");

        QTest::newRow("429 with reason") << 429 << QByteArray(R"({"message":"Slow down.","reason":"rate"})")
                                         << u"people refusal: Slow down. [rate]"_s;
        // A missing reason simply drops the brackets, and unknown members such as `extra` are
        // ignored.
        QTest::newRow("400 message only") << 400 << QByteArray(R"({"message":"No such code.","extra":true})")
                                          << u"people refusal: No such code."_s;
        // A null reason counts as an absent one, unlike a reason of the wrong type further down.
        QTest::newRow("400 null reason")
            << 400 << QByteArray(R"({"message":"No.","reason":null})") << u"people refusal: No."_s;
        QTest::newRow("400 not JSON") << 400 << QByteArray("<h1>Bad</h1>") << u"server 400: <h1>Bad</h1>"_s;
        QTest::newRow("400 without message")
            << 400 << QByteArray(R"({"error":"x"})") << uR"(server 400: {"error":"x"})"_s;
        QTest::newRow("429 message not text")
            << 429 << QByteArray(R"({"message":5})") << uR"(server 429: {"message":5})"_s;
        // A reason that isn't text spoils the whole refusal, even though the message is readable,
        // so the raw body is reported instead.
        QTest::newRow("400 reason not text") << 400 << QByteArray(R"({"message":"m","reason":1})")
                                             << uR"(server 400: {"message":"m","reason":1})"_s;
        // From here the status decides. A body shaped like a refusal is read as one for 400 and
        // 429, but 401 still means unauthorised, and 402 and 403 stay plain server errors.
        QTest::newRow("401 refusal-shaped") << 401 << QByteArray(R"({"message":"m"})") << u"unauthorised"_s;
        QTest::newRow("402 refusal-shaped")
            << 402 << QByteArray(R"({"message":"m"})") << uR"(server 402: {"message":"m"})"_s;
        QTest::newRow("403 refusal-shaped")
            << 403 << QByteArray(R"({"message":"m"})") << uR"(server 403: {"message":"m"})"_s;
        // Bytes that aren't valid UTF-8 leave the text after the status empty.
        QTest::newRow("500 not UTF-8") << 500 << QByteArray("\xc0\xaf") << u"server 500: "_s;
    }

    void refusalsAndStatuses()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);

        // Both verbs are named because `people()` asks with GET and the other calls in
        // `everyCall()` use POST.
        verifyEveryCall(m_fixture, {u"GET"_s, u"POST"_s}, {u"api/people"_s}, everyCall(), status, body,
                        outcome);
    }

    void snapshot_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<PeopleSnapshot>("expected");
        QTest::addColumn<QString>("outcome");

        // Fills the `expected` column in rows that fail to decode, where there is no value to
        // compare with it.
        const PeopleSnapshot none {PeopleProfile {{}, QString(), false}, {}, {}, QString(), 0};
        // Bo's date checks both the offset and the fraction: 08:00:00.5 at +01:00 is 07:00:00.500
        // in UTC. The origin keeps its trailing slash here; it is dropped only when a link is
        // built.
        QTest::newRow("full")
            << QByteArray(
                   R"({"profile":{"display_name":"Sam","suggestion":"Sam R","needs_name":false},"people":[{"id":"p-1","name":"Ada","connected_at":"2026-03-01T08:00:00Z","invited_by_me":true},{"id":"p-2","name":"Bo","connected_at":"2026-02-01T08:00:00.5+01:00","invited_by_me":false}],"invites":[{"code_hash":"h1","created_at":"2026-03-02T08:00:00Z","expires_at":"2026-03-09T08:00:00Z"}],"origin":"https:\/\/orvella.example/","ttl_days":7})")
            << PeopleSnapshot {PeopleProfile {u"Sam"_s, u"Sam R"_s, false},
                               {Person {u"p-1"_s, u"Ada"_s, utc(2026, 3, 1, 8, 0), true},
                                Person {u"p-2"_s, u"Bo"_s, utc(2026, 2, 1, 7, 0, 0, 500), false}},
                               {OutstandingInvite {u"h1"_s, utc(2026, 3, 2, 8, 0), utc(2026, 3, 9, 8, 0)}},
                               u"https://orvella.example/"_s,
                               7}
            << u"ok"_s;
        QTest::newRow("no display name")
            << snapshotWith(R"({"suggestion":"Sam","needs_name":true})", {}, originAndTtl)
            << PeopleSnapshot {PeopleProfile {{}, u"Sam"_s, true}, {}, {}, u"https://orvella.example"_s, 7}
            << u"ok"_s;
        // A null name and a missing one both decode to an empty optional, not to an empty string.
        QTest::newRow("null display name")
            << snapshotWith(R"({"display_name":null,"suggestion":"Sam","needs_name":true})", {}, originAndTtl)
            << PeopleSnapshot {PeopleProfile {{}, u"Sam"_s, true}, {}, {}, u"https://orvella.example"_s, 7}
            << u"ok"_s;
        // `ttl_days` and `origin` have no defaults. Without either one the whole snapshot fails to
        // decode.
        QTest::newRow("no ttl") << snapshotWith(namedProfile, {}, R"(,"origin":"https:\/\/o")") << none
                                << u"decoding: required key is missing"_s;
        QTest::newRow("no origin") << snapshotWith(namedProfile, {}, R"(,"ttl_days":7)") << none
                                   << u"decoding: required key is missing"_s;
        // A gap inside the profile also fails the whole snapshot, although the display name beside
        // it may be left out.
        QTest::newRow("no suggestion")
            << snapshotWith(R"({"needs_name":true})", {}, originAndTtl) << none << u"decoding"_s;
    }

    void snapshot()
    {
        QFETCH(QByteArray, body);
        QFETCH(PeopleSnapshot, expected);
        QFETCH(QString, outcome);

        // Compares only when `answer` hands a value back, so a row that expects a failure is
        // judged by its outcome alone.
        if (const auto value = answer(m_fixture, u"GET"_s, u"api/people"_s, 200, body, outcome,
                                      [](APIClient &c) { return c.people(); }))
            QCOMPARE(*value, expected);
    }

    // People replies take the two internet date-time forms and nothing else.
    void dates_data()
    {
        // Holds a raw JSON fragment, with its quotes where the value is a string.
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<QString>("outcome");

        // Digits beyond milliseconds are cut off: .123456 becomes 123 ms.
        QTest::newRow("fraction, Z") << QByteArray(R"("2026-03-01T08:00:00.123456Z")")
                                     << utc(2026, 3, 1, 8, 0, 0, 123) << u"ok"_s;
        QTest::newRow("no fraction") << QByteArray(R"("2026-03-01T08:00:00Z")") << utc(2026, 3, 1, 8, 0)
                                     << u"ok"_s;
        // 03:00 at five hours behind UTC is 08:00 UTC, the same moment as in the row above.
        QTest::newRow("offset") << QByteArray(R"("2026-03-01T03:00:00-05:00")") << utc(2026, 3, 1, 8, 0)
                                << u"ok"_s;
        QTest::newRow("day alone") << QByteArray(R"("2026-03-01")") << QDateTime()
                                   << u"decoding: unparseable date: 2026-03-01"_s;
        QTest::newRow("plain date and time") << QByteArray(R"("2026-03-01 08:00:00")") << QDateTime()
                                             << u"decoding: unparseable date: 2026-03-01 08:00:00"_s;
        // The offset must be written with its colon: +01:00 is read in the snapshot rows, while
        // +0100 is refused.
        QTest::newRow("offset without colon") << QByteArray(R"("2026-03-01T08:00:00+0100")") << QDateTime()
                                              << u"decoding: unparseable date: 2026-03-01T08:00:00+0100"_s;
        // The wrong JSON type is reported as such, before any attempt to parse a date.
        QTest::newRow("number") << QByteArray("1") << QDateTime()
                                << u"decoding: expected a string, found a number"_s;
    }

    void dates()
    {
        QFETCH(QByteArray, date);
        QFETCH(QDateTime, expected);
        QFETCH(QString, outcome);

        const auto answered = answer(m_fixture, u"GET"_s, u"api/people"_s, 200,
                                     snapshotWith(namedProfile, personConnectedAt(date), originAndTtl),
                                     outcome, [](APIClient &c) { return c.people(); });
        // The body built above holds exactly one person, so `constFirst` has an element to return
        // whenever decoding succeeded.
        if (answered)
            QCOMPARE(answered->people.constFirst().connectedAt, expected);

        // The minted invitation's expiry reads by the same rule.
        scriptReply(*m_fixture.service, u"POST"_s, u"api/people"_s, 200,
                    R"({"code":"C","expires_at":)" + date + "}");
        // The same outcome is expected from a different reply type, so the two can't drift apart
        // in the dates they accept.
        verifyOutcome(outcomeOf(finish(m_fixture.client->mintInvite())), outcome);
    }

    void actionReplies_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");

        const Call remove = [](APIClient &c) -> QCoro::Task<> {
            co_await c.removePerson(u"p"_s);
        };
        const Call cancel = [](APIClient &c) -> QCoro::Task<> {
            co_await c.cancelInvite(u"h"_s);
        };
        const Call redeem = [](APIClient &c) -> QCoro::Task<> {
            co_await c.redeemInvite(u"C"_s);
        };
        // Success means the reply could be read. The flag's value doesn't matter: `false` is still
        // "ok", while a missing key is a decoding error.
        QTest::newRow("removed false") << remove << QByteArray(R"({"removed":false})") << u"ok"_s;
        QTest::newRow("remove, empty object") << remove << QByteArray("{}") << u"decoding"_s;
        QTest::newRow("cancelled") << cancel << QByteArray(R"({"cancelled":true})") << u"ok"_s;
        // Each action looks for its own key, so a reply meant for removal doesn't pass for a
        // cancellation.
        QTest::newRow("cancel, wrong key") << cancel << QByteArray(R"({"removed":true})") << u"decoding"_s;
        QTest::newRow("connected")
            << redeem
            << QByteArray(
                   R"({"person":{"id":"p","name":"Ada","connected_at":"2026-03-01T08:00:00Z","invited_by_me":false},"already":true})")
            << u"ok"_s;
        // `already` is required next to the person and isn't taken as false when it is absent.
        QTest::newRow("connected, no already")
            << redeem
            << QByteArray(
                   R"({"person":{"id":"p","name":"Ada","connected_at":"2026-03-01T08:00:00Z","invited_by_me":false}})")
            << u"decoding"_s;
    }

    void actionReplies()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);

        scriptReply(*m_fixture.service, u"POST"_s, u"api/people"_s, 200, body);
        // The reply has to be scripted before this line, since `finish` runs the call to its end.
        verifyOutcome(outcomeOf(finish(call(*m_fixture.client))), outcome);
    }

    void namingReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<PeopleProfile>("expected");

        // The reply carries only the name. The suggestion is left empty, and `needs_name` is
        // worked out from whether a name came back: "Sam" gives false, no name gives true.
        QTest::newRow("named") << QByteArray(R"({"display_name":"Sam"})")
                               << PeopleProfile {u"Sam"_s, QString(), false};
        QTest::newRow("empty object") << QByteArray("{}") << PeopleProfile {std::nullopt, QString(), true};
        QTest::newRow("null name") << QByteArray(R"({"display_name":null})")
                                   << PeopleProfile {std::nullopt, QString(), true};
    }

    void namingReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(PeopleProfile, expected);

        scriptReply(*m_fixture.service, u"POST"_s, u"api/people"_s, 200, body);
        // The argument is the same in each row, yet two rows expect no name. The profile therefore
        // has to come from the reply and not from what was sent.
        const auto finished = finish(m_fixture.client->setDisplayName(u"Sam"_s));
        QVERIFY(finished.succeeded());
        QCOMPARE(*finished.value, expected);
    }

    void invitationLooks_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("open");
        // Empty for an open invitation; otherwise the sentence shown to the user.
        QTest::addColumn<std::optional<QString>>("refusal");

        QTest::newRow("ok") << u"ok"_s << true << std::optional<QString>();
        // States are matched by exact case, so "OK" counts as unknown and gets the same sentence
        // as "revoked" below.
        QTest::newRow("OK") << u"OK"_s << false
                            << std::optional<QString>(u"That invitation is not one of ours."_s);
        QTest::newRow("own") << u"own"_s << false
                             << std::optional<QString>(
                                    u"That is your own invitation — send it to someone else."_s);
        QTest::newRow("connected") << u"connected"_s << false
                                   << std::optional<QString>(u"You are already connected."_s);
        QTest::newRow("used") << u"used"_s << false
                              << std::optional<QString>(u"That invitation has already been used."_s);
        QTest::newRow("expired") << u"expired"_s << false
                                 << std::optional<QString>(
                                        u"That invitation has expired. Ask them for a fresh one."_s);
        QTest::newRow("anything else")
            << u"revoked"_s << false << std::optional<QString>(u"That invitation is not one of ours."_s);
    }

    void invitationLooks()
    {
        QFETCH(QString, state);
        QFETCH(bool, open);
        QFETCH(std::optional<QString>, refusal);

        scriptReply(*m_fixture.service, u"POST"_s, u"api/people"_s, 200,
                    QJsonDocument(QJsonObject {{u"state"_s, state}}).toJson());
        const auto finished = finish(m_fixture.client->lookUpInvite(u"C"_s));
        QVERIFY(finished.succeeded());
        QCOMPARE(finished.value->isOpen(), open);
        QCOMPARE(finished.value->refusal(), refusal);
        // The scripted reply holds nothing but the state, so the inviter's name must be allowed to
        // be absent. `invitationCycle` covers a look that names the inviter.
        QVERIFY(!finished.value->inviterName);
    }

    void invitationTexts_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("link");

        QTest::newRow("plain") << u"https://orvella.example"_s << u"AB12"_s
                               << u"https://orvella.example/i/AB12"_s;
        QTest::newRow("one slash") << u"https://orvella.example/"_s << u"AB12"_s
                                   << u"https://orvella.example/i/AB12"_s;
        // All slashes at the end of the origin are dropped, not just one, so the link never gets a
        // double slash before `i`.
        QTest::newRow("two slashes") << u"https://orvella.example//"_s << u"AB12"_s
                                     << u"https://orvella.example/i/AB12"_s;
        QTest::newRow("empty origin") << QString() << u"AB12"_s << u"/i/AB12"_s;
        QTest::newRow("only slashes") << u"///"_s << u"AB12"_s << u"/i/AB12"_s;
        QTest::newRow("empty code") << u"https://o.example"_s << QString() << u"https://o.example/i/"_s;
        // The code is percent-encoded as a single path segment: the space becomes %20, the slash
        // %2F and the question mark %3F. Left bare, the slash would split the code and the
        // question mark would start a query.
        QTest::newRow("code kept to one segment")
            << u"https://o.example"_s << u"a b/?"_s << u"https://o.example/i/a%20b%2F%3F"_s;
    }

    void invitationTexts()
    {
        QFETCH(QString, origin);
        QFETCH(QString, code);
        QFETCH(QString, link);

        QCOMPARE(PeopleWords::inviteURL(origin, code), link);
        QCOMPARE(PeopleWords::inviteMessage(link), invitationSentence + link);
        // The expiry can be null because neither the link nor the message uses it. Both must match
        // what the `PeopleWords` functions give for the same origin and code.
        const MintedInvite minted {code, QDateTime()};
        QCOMPARE(minted.url(origin), link);
        QCOMPARE(minted.message(origin), invitationSentence + link);
    }

    void codeOfAnInvitationLink_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<std::optional<QString>>("code");

        const std::optional<QString> none;
        // In a web link `i` must be the first path segment, and the code is the segment after it.
        QTest::newRow("web link") << u"https://orvella.example/i/AB12"_s << std::optional<QString>(u"AB12"_s);
        QTest::newRow("trailing slash")
            << u"https://orvella.example/i/AB12/"_s << std::optional<QString>(u"AB12"_s);
        QTest::newRow("more after the code")
            << u"https://orvella.example/i/AB12/extra/more"_s << std::optional<QString>(u"AB12"_s);
        // Here `i` stands where a URL has its host, so the code is the first path segment.
        QTest::newRow("app link") << u"orvella://i/AB12"_s << std::optional<QString>(u"AB12"_s);
        // The escapes are undone on reading, the reverse of what `inviteURL` does: "A%20B" gives
        // "A B".
        QTest::newRow("escaped code")
            << u"https://orvella.example/i/A%20B"_s << std::optional<QString>(u"A B"_s);
        QTest::newRow("ends at i") << u"https://orvella.example/i"_s << none;
        QTest::newRow("ends at i/") << u"https://orvella.example/i/"_s << none;
        QTest::newRow("app link without code") << u"orvella://i/"_s << none;
        QTest::newRow("something before i") << u"https://orvella.example/x/i/AB12"_s << none;
        QTest::newRow("capital I") << u"https://orvella.example/I/AB12"_s << none;
        // `QUrl` lowercases a host when it parses one, so a check on the parsed host alone would
        // accept this link. The row holds the app link to the same case rule as the web link.
        QTest::newRow("app link, capital I") << u"orvella://I/AB12"_s << none;
        QTest::newRow("app link with a port")
            << u"orvella://i:80/AB12"_s << std::optional<QString>(u"AB12"_s);
        // The segment is compared as a whole, so one that merely begins with "i" doesn't count.
        QTest::newRow("no i at all") << u"https://orvella.example/invite/AB12"_s << none;
        QTest::newRow("query only") << u"https://orvella.example/?i=AB12"_s << none;
    }

    void codeOfAnInvitationLink()
    {
        QFETCH(QString, url);
        QFETCH(std::optional<QString>, code);
        QCOMPARE(APIClient::inviteCode(url), code);
    }

    // A name first; then an invitation is minted, listed by its hash only,
    // and cancelled. Another person's code connects once; one's own never.
    void invitationCycle()
    {
        StandInService &service = *m_fixture.service;
        APIClient &client = *m_fixture.client;

        QCOMPARE(outcomeOf(finish(client.mintInvite())),
                 u"people refusal: Choose the name people will see first. [needs_name]"_s);
        // A name made only of spaces is refused and not stored, so the next step still starts
        // without a name.
        QCOMPARE(outcomeOf(finish(client.setDisplayName(u"   "_s))),
                 u"people refusal: Choose a name of at least one letter. [empty_name]"_s);
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE(*finish(client.setDisplayName(u" Sam "_s)).value,
                 (PeopleProfile {u"Sam"_s, QString(), false}));

        const auto minted = finish(client.mintInvite());
        QVERIFY(minted.succeeded());
        auto snapshot = finish(client.people());
        QCOMPARE(snapshot.value->profile.displayName, u"Sam"_s);
        QCOMPARE(snapshot.value->invites.size(), 1);
        QCOMPARE(snapshot.value->invites.constFirst().expiresAt, minted.value->expiresAt);
        // The expiry is tied to the service's own lifetime setting: creation plus `ttlDays` days,
        // whatever number the snapshot reports.
        QCOMPARE(snapshot.value->invites.constFirst().expiresAt,
                 snapshot.value->invites.constFirst().createdAt.addDays(snapshot.value->ttlDays));
        QCOMPARE(minted.value->message(snapshot.value->origin),
                 invitationSentence + u"https://orvella.example/i/"_s + minted.value->code);
        // Round trip: the link built from the minted code must give back that same code.
        QCOMPARE(APIClient::inviteCode(minted.value->url(snapshot.value->origin)), minted.value->code);

        // Looking at one's own invitation succeeds and carries the sentence in its value, while
        // redeeming it below fails with the same sentence and the reason "own".
        QCOMPARE(*finish(client.lookUpInvite(minted.value->code)).value->refusal(),
                 u"That is your own invitation — send it to someone else."_s);
        QCOMPARE(outcomeOf(finish(client.redeemInvite(minted.value->code))),
                 u"people refusal: That is your own invitation — send it to someone else. [own]"_s);

        const QString adasCode = service.people().seedForeignInvite(u"Ada"_s);
        const auto look = finish(client.lookUpInvite(adasCode));
        QVERIFY(look.value->isOpen());
        QCOMPARE(look.value->inviterName, u"Ada"_s);
        const auto connected = finish(client.redeemInvite(adasCode));
        QVERIFY(connected.succeeded());
        QCOMPARE(connected.value->person.name, u"Ada"_s);
        QVERIFY(!connected.value->already);
        // Ada made the invitation, so the new connection is marked as not invited by this user.
        QVERIFY(!connected.value->person.invitedByMe);
        // The earlier look didn't use the code up, but redeeming it did, so a second try is
        // refused.
        QCOMPARE(outcomeOf(finish(client.redeemInvite(adasCode))),
                 u"people refusal: That invitation has already been used. [used]"_s);

        // The hash comes from the snapshot taken before Ada connected. It still fits, since the
        // user's own invitation hasn't changed since then.
        QVERIFY(finish(client.cancelInvite(snapshot.value->invites.constFirst().codeHash)).succeeded());
        QVERIFY(finish(client.removePerson(connected.value->person.id)).succeeded());
        snapshot = finish(client.people());
        QVERIFY(snapshot.value->invites.isEmpty());
        QVERIFY(snapshot.value->people.isEmpty());
    }

    void tooManyOpenInvitations()
    {
        m_fixture.service->people().profile.insert(u"display_name"_s, u"Sam"_s);
        // With a limit of one, the first invitation fills it and the second is refused; the limit
        // counts invitations still open, hence the advice to cancel one.
        m_fixture.service->people().maxOpenInvites = 1;
        QVERIFY(finish(m_fixture.client->mintInvite()).succeeded());
        QCOMPARE(
            outcomeOf(finish(m_fixture.client->mintInvite())),
            u"people refusal: You have too many open invitations. Cancel one first. [too_many_invites]"_s);
    }
};

ORVELLA_TEST_MAIN(TestPeopleEndpoints)
#include "tst_peopleendpoints.moc"

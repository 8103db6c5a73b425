// Briefings and what hangs off them: reading, asking for and acknowledging
// briefings, the answers to their findings, the AI settings and the time
// zone. What each call sends, how replies and their dates read, and the
// stand-in's briefing cycle.

#include "endpointchecks.h"
#include "testenvironment.h"

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// createdAt goes into the JSON as it stands, so the caller brings the quotes along:
// "\"2026-03-01\"" gives a string, while 1772352000 gives a bare number. briefingDates() cuts the
// inner object back out by counting characters, so the wrapper around it cannot change on its own.
QByteArray briefingWithDate(const QByteArray &createdAt)
{
    return R"({"briefing":{"id":"b","created_at":)" + createdAt + R"(,"local_day":"2026-03-01"}})";
}

// A body as JSON text, for values that are clearer spelled as strings than escaped.
QByteArray jsonText(const QJsonObject &object)
{
    // toJson() escapes quotes and backslashes itself and, without an argument, writes the indented
    // form, unlike the compact bodies spelled out in the request rows.
    return QJsonDocument(object).toJson();
}

} // namespace

// QTest::addColumn() refuses a type that is not known as a metatype, so the types that the data
// functions below use as columns are declared here. The macro specialises a Qt template and has to
// stand outside any namespace.
Q_DECLARE_METATYPE(BriefingRead)
Q_DECLARE_METATYPE(AISettings)
Q_DECLARE_METATYPE(QList<HandledFinding>)
Q_DECLARE_METATYPE(QList<Briefing>)
Q_DECLARE_METATYPE(StandInScript)

class TestBriefingEndpoints : public QObject
{
    Q_OBJECT

    ApiFixture m_fixture;

    // Builds the call for one settings row. The hour has three states, keep, set and clear,
    // because leaving it alone and removing it are different requests; for the switch and the
    // zone, std::nullopt means leave alone.
    static Call setSettings(HourChange hour, std::optional<bool> enabled, std::optional<QString> zone)
    {
        // Captured by value, since the call runs long after the row was built and the arguments
        // are gone. The captures live in the lambda object and not in the coroutine frame, so that
        // object has to outlive the coroutine it starts.
        return [=](APIClient &c) -> QCoro::Task<> {
            co_await c.setAISettings(hour, enabled, zone);
        };
    }

    // Same pattern as setSettings(): the zone is copied into the returned call, so rows can pass a
    // temporary string.
    static Call seedZone(QString zone)
    {
        return [=](APIClient &c) -> QCoro::Task<> {
            co_await c.seedTimeZone(zone);
        };
    }

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each data row, not just around each function. Tests
    // that count requests rely on this, such as the one that expects exactly one request to
    // api/timezone per row. If start() fails, the row's test body is not run.
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup() { m_fixture.stop(); }

    void requestShape_data()
    {
        // The columns have to exist before the first newRow(). Values are matched to them by
        // position and exact type, which is why lambdas are wrapped in Call(...) and the missing
        // query is a typed QString and not a bare literal.
        requestShapeColumns();
        const auto refuses = WithoutToken::Refuses;
        const QString none;

        QTest::newRow("latest") << Call([](APIClient &c) -> QCoro::Task<> { co_await c.briefingRead(); })
                                << u"GET"_s << u"api/ai/briefing"_s << none << QByteArray() << false
                                << refuses;
        // Sends the same request as the row above; the two calls differ only in how much of the
        // reply they hand back, which latestBriefing() checks.
        QTest::newRow("latest, briefing only")
            << Call([](APIClient &c) -> QCoro::Task<> { co_await c.briefing(); }) << u"GET"_s
            << u"api/ai/briefing"_s << none << QByteArray() << false << refuses;
        QTest::newRow("ask for one") << Call([](APIClient &c) -> QCoro::Task<> { co_await c.runBriefing(); })
                                     << u"POST"_s << u"api/ai/briefing"_s << none << QByteArray() << true
                                     << refuses;
        // History shares its path with the latest briefing and is told apart by the query alone. A
        // reply scripted for GET on api/ai/briefing therefore serves either call.
        QTest::newRow("history") << Call([](APIClient &c) -> QCoro::Task<> { co_await c.briefingHistory(); })
                                 << u"GET"_s << u"api/ai/briefing"_s << u"history=1"_s << QByteArray()
                                 << false << refuses;
        QTest::newRow("seen") << Call([](APIClient &c) -> QCoro::Task<> { co_await c.markBriefingSeen(); })
                              << u"POST"_s << u"api/ai/briefing/seen"_s << none << QByteArray() << false
                              << refuses;
        // An absent disposition or briefing id leaves its key out of the body; it is not sent as
        // null.
        QTest::newRow("dismiss, bare") << Call([](APIClient &c) -> QCoro::Task<> {
            co_await c.dismissFinding(u"i-4"_s, FindingKind::Drop, std::nullopt, std::nullopt);
        }) << u"POST"_s << u"api/ai/dismiss"_s
                                       << none << QByteArray(R"({"target":"i-4","finding":"drop"})") << true
                                       << refuses;
        QTest::newRow("dismiss, full")
            << Call([](APIClient &c) -> QCoro::Task<> {
                   co_await c.dismissFinding(u"i-4"_s, FindingKind::Critical, u"doToday"_s, u"b-9"_s);
               })
            << u"POST"_s << u"api/ai/dismiss"_s << none
            << QByteArray(
                   R"({"target":"i-4","finding":"critical","disposition":"doToday","briefing_id":"b-9"})")
            << true << refuses;
        // An observation is not tied to a single item, so its target is its slug, here
        // meeting-load, where the other kinds of finding name an item id.
        QTest::newRow("dismiss an observation")
            << Call([](APIClient &c) -> QCoro::Task<> {
                   co_await c.dismissFinding(u"meeting-load"_s, FindingKind::Observation, u"gotIt"_s,
                                             std::nullopt);
               })
            << u"POST"_s << u"api/ai/dismiss"_s << none
            << QByteArray(R"({"target":"meeting-load","finding":"observation","disposition":"gotIt"})")
            << true << refuses;
        // Withdrawing an answer is a DELETE that carries a body. The finding is passed as text and
        // not as a FindingKind, the same form in which HandledFinding holds it, so an entry of the
        // handled list can be passed straight back.
        QTest::newRow("undismiss") << Call([](APIClient &c) -> QCoro::Task<> {
            co_await c.undismissFinding(u"i-4"_s, u"drop"_s, u"b-9"_s);
        }) << u"DELETE"_s << u"api/ai/dismiss"_s
                                   << none
                                   << QByteArray(R"({"target":"i-4","finding":"drop","briefing_id":"b-9"})")
                                   << true << refuses;
        QTest::newRow("undismiss, no briefing") << Call([](APIClient &c) -> QCoro::Task<> {
            co_await c.undismissFinding(u"i-4"_s, u"chase"_s, std::nullopt);
        }) << u"DELETE"_s << u"api/ai/dismiss"_s << none
                                                << QByteArray(R"({"target":"i-4","finding":"chase"})") << true
                                                << refuses;
        QTest::newRow("handled") << Call([](APIClient &c) -> QCoro::Task<> { co_await c.handledFindings(); })
                                 << u"GET"_s << u"api/ai/dismiss"_s << none << QByteArray() << false
                                 << refuses;
        QTest::newRow("settings") << Call([](APIClient &c) -> QCoro::Task<> { co_await c.aiSettings(); })
                                  << u"GET"_s << u"api/ai/settings"_s << none << QByteArray() << false
                                  << refuses;
        QTest::newRow("settings: hour and switch")
            << setSettings(HourChange::set(7), true, std::nullopt) << u"POST"_s << u"api/ai/settings"_s
            << none << QByteArray(R"({"schedule_hour":7,"briefing_enabled":true})") << true << refuses;
        // Clearing the hour sends an explicit null, while keep() in the rows below leaves the key
        // out. Likewise false is sent as a value and is not mistaken for "not given".
        QTest::newRow("settings: hour cleared, off")
            << setSettings(HourChange::clear(), false, std::nullopt) << u"POST"_s << u"api/ai/settings"_s
            << none << QByteArray(R"({"schedule_hour":null,"briefing_enabled":false})") << true << refuses;
        QTest::newRow("settings: zone only")
            << setSettings(HourChange::keep(), std::nullopt, u"America/Argentina/Buenos_Aires"_s) << u"POST"_s
            << u"api/ai/settings"_s << none << QByteArray(R"({"timezone":"America/Argentina/Buenos_Aires"})")
            << true << refuses;
        // With nothing to change the request still goes out, with an empty object as its body.
        QTest::newRow("settings: nothing")
            << setSettings(HourChange::keep(), std::nullopt, std::nullopt) << u"POST"_s
            << u"api/ai/settings"_s << none << QByteArray("{}") << true << refuses;
        // The zone's text is My "home" zone\1, with two quotes and one backslash. Pasting it into
        // the JSON unescaped would break the body, so this row fails if the client builds its body
        // by joining strings.
        QTest::newRow("settings: zone with quotes")
            << setSettings(HourChange::keep(), std::nullopt, u"My \"home\" zone\\1"_s) << u"POST"_s
            << u"api/ai/settings"_s << none << jsonText({{u"timezone"_s, u"My \"home\" zone\\1"_s}}) << true
            << refuses;
        // The time zone rows expect SendsNothing without a token, where the rows above expect
        // Refuses. This fits a call that reports no failure to its caller, see
        // seedingTheTimeZoneNeverFails().
        QTest::newRow("time zone") << seedZone(u"Europe/Berlin"_s) << u"POST"_s << u"api/timezone"_s << none
                                   << QByteArray(R"({"tz":"Europe/Berlin"})") << true
                                   << WithoutToken::SendsNothing;
        // A zone need not be a region name. A POSIX rule, with its commas and dots, is passed on
        // unchanged.
        QTest::newRow("time zone as a POSIX rule")
            << seedZone(u"EST5EDT,M3.2.0,M11.1.0"_s) << u"POST"_s << u"api/timezone"_s << none
            << QByteArray(R"({"tz":"EST5EDT,M3.2.0,M11.1.0"})") << true << WithoutToken::SendsNothing;
        // The quotes and the leading colon are part of the zone and reach the server as given: the
        // client neither trims nor corrects the name.
        QTest::newRow("time zone with quotes")
            << seedZone(u"\":Europe/Paris\""_s) << u"POST"_s << u"api/timezone"_s << none
            << jsonText({{u"tz"_s, u"\":Europe/Paris\""_s}}) << true << WithoutToken::SendsNothing;
    }

    void requestShape() { verifyRequestShape(m_fixture); }

    // JSON allows a slash to be written as \/, and a comparison of parsed bodies would not notice
    // the difference. This test searches the raw bytes instead, for both calls that send a zone,
    // so an escaped slash makes it fail.
    void zoneNamesKeepTheirSlashes()
    {
        const QString zone = u"America/Argentina/Buenos_Aires"_s;
        QVERIFY(finish(m_fixture.client->seedTimeZone(zone)).succeeded());
        QVERIFY(finish(m_fixture.client->setAISettings(HourChange::keep(), std::nullopt, zone)).succeeded());
        for (const RecordedRequest &request : m_fixture.service->requests())
            QVERIFY2(request.body.contains(zone.toUtf8()), request.body.constData());
    }

    // The calls that read their reply with the frame's status rules.
    void sharedStatusRules_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");

        // A 401 reads as unauthorised whatever the body says; the reason in it is ignored. Other
        // error statuses carry the body along as their message.
        QTest::newRow("401") << 401 << QByteArray(R"({"reason":"x"})") << u"unauthorised"_s;
        QTest::newRow("402") << 402 << QByteArray("no credits") << u"server 402: no credits"_s;
        // The byte 0xFF cannot occur in UTF-8, so the body gives no message. The status is still
        // reported, with nothing after the colon.
        QTest::newRow("503 not UTF-8") << 503 << QByteArray("\xff") << u"server 503: "_s;
    }

    void sharedStatusRules()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);

        // runBriefing() and seedTimeZone() are not in this list, as they treat error statuses
        // differently: the first may read a refusal out of them, the second swallows them. Each
        // has its own test below.
        const QList<Call> calls {
            [](APIClient &c) -> QCoro::Task<> { co_await c.briefingRead(); },
            [](APIClient &c) -> QCoro::Task<> { co_await c.briefingHistory(); },
            [](APIClient &c) -> QCoro::Task<> { co_await c.markBriefingSeen(); },
            [](APIClient &c) -> QCoro::Task<> {
                co_await c.dismissFinding(u"t"_s, FindingKind::Chase, std::nullopt, std::nullopt);
            },
            [](APIClient &c) -> QCoro::Task<> {
                co_await c.undismissFinding(u"t"_s, u"chase"_s, std::nullopt);
            },
            [](APIClient &c) -> QCoro::Task<> { co_await c.handledFindings(); },
            [](APIClient &c) -> QCoro::Task<> { co_await c.aiSettings(); },
            setSettings(HourChange::set(9), std::nullopt, std::nullopt),
        };
        // The methods and paths passed here are those that the calls above use. A call added to
        // the list with a new path or method needs it added here as well.
        verifyEveryCall(
            m_fixture, {u"GET"_s, u"POST"_s, u"DELETE"_s},
            {u"api/ai/briefing"_s, u"api/ai/briefing/seen"_s, u"api/ai/dismiss"_s, u"api/ai/settings"_s},
            calls, status, body, outcome);
    }

    void latestBriefing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<BriefingRead>("expected");
        QTest::addColumn<QString>("outcome");

        // Serves two purposes: the real expectation for replies without a briefing, and a filler
        // for rows that end in an error, where no value comes back to compare.
        const BriefingRead nothing {std::nullopt, false, false};
        const QByteArray full =
            R"({"briefing":{"id":"b-1","created_at":"2026-03-01T08:00:00Z","local_day":"2026-03-01","items_sent":14,"body":{"headline":"Two things","critical":[{"item_id":"i-1","why":"Due today"}],"chase":[{"item_id":"i-2","why":"Sam owes you","disposition":"chase"}],"drop":[],"observations":[{"slug":"meetings","text":"Many meetings","item_ids":["i-3","i-4"],"disposition":"gotIt"},{"slug":"quiet","text":"A quiet week","item_ids":[]}]}},"unread":true,"help_hint":true,"ok":true,"queued":false})";
        // In BriefingObservation the disposition comes before the item ids, the reverse of the
        // order in the JSON above. Findings without a disposition read as having none, as i-1 and
        // the quiet observation show.
        const Briefing fullBriefing {
            u"b-1"_s,
            utc(2026, 3, 1, 8, 0),
            u"2026-03-01"_s,
            14,
            BriefingBody {
                u"Two things"_s,
                {BriefingFinding {u"i-1"_s, u"Due today"_s}},
                {BriefingFinding {u"i-2"_s, u"Sam owes you"_s, u"chase"_s}},
                {},
                {BriefingObservation {u"meetings"_s, u"Many meetings"_s, u"gotIt"_s, {u"i-3"_s, u"i-4"_s}},
                 BriefingObservation {u"quiet"_s, u"A quiet week"_s, std::nullopt, {}}}},
        };
        // Sets neither an item count nor a body. The two rows that use it leave those keys out or
        // send them as null, so both spellings have to read alike.
        const Briefing bare {u"b-2"_s, utc(2026, 3, 2, 6, 30), u"2026-03-02"_s};

        QTest::newRow("empty object") << QByteArray("{}") << nothing << u"ok"_s;
        QTest::newRow("null flags") << QByteArray(R"({"unread":null,"help_hint":null,"briefing":null})")
                                    << nothing << u"ok"_s;
        QTest::newRow("full") << full << BriefingRead {fullBriefing, true, true} << u"ok"_s;
        QTest::newRow("no body")
            << QByteArray(
                   R"({"briefing":{"id":"b-2","created_at":"2026-03-02T06:30:00Z","local_day":"2026-03-02"},"unread":false})")
            << BriefingRead {bare, false, false} << u"ok"_s;
        QTest::newRow("null body")
            << QByteArray(
                   R"({"briefing":{"id":"b-2","created_at":"2026-03-02T06:30:00Z","local_day":"2026-03-02","body":null,"items_sent":null}})")
            << BriefingRead {bare, false, false} << u"ok"_s;
        // A briefing may lack its body, but a body that is present has to be complete: a list with
        // nothing in it is sent as [] and not left out.
        QTest::newRow("body without drop")
            << QByteArray(
                   R"({"briefing":{"id":"b","created_at":"2026-03-02T06:30:00Z","local_day":"d","body":{"headline":"h","critical":[],"chase":[],"observations":[]}}})")
            << nothing << u"decoding: required key is missing"_s;
        // Missing item ids are an error, while an empty list is fine, as with the quiet
        // observation in the full reply.
        QTest::newRow("observation without item ids")
            << QByteArray(
                   R"({"briefing":{"id":"b","created_at":"2026-03-02T06:30:00Z","local_day":"d","body":{"headline":"h","critical":[],"chase":[],"drop":[],"observations":[{"slug":"s","text":"t"}]}}})")
            << nothing << u"decoding"_s;
        QTest::newRow("briefing without id")
            << QByteArray(R"({"briefing":{"created_at":"2026-03-02T06:30:00Z","local_day":"d"}})") << nothing
            << u"decoding"_s;
        // BriefingRead has no place for "queued", yet its type is still checked: a text where a
        // flag belongs fails the whole reply.
        QTest::newRow("unused key of the wrong type")
            << QByteArray(R"({"queued":"yes"})") << nothing << u"decoding"_s;
        QTest::newRow("not JSON") << QByteArray("<html/>") << nothing << u"decoding"_s;
    }

    void latestBriefing()
    {
        QFETCH(QByteArray, body);
        QFETCH(BriefingRead, expected);
        QFETCH(QString, outcome);

        const auto answered = answer(m_fixture, u"GET"_s, u"api/ai/briefing"_s, 200, body, outcome,
                                     [](APIClient &c) { return c.briefingRead(); });
        // No value comes back for a row that expects an error. Its outcome has been dealt with by
        // then, and the expected column holds only a filler.
        if (!answered)
            return;
        QCOMPARE(*answered, expected);

        // The same body is now given to briefing(), which has to return the briefing alone,
        // without the flags. For replies without a briefing that means an empty optional and not
        // an error.
        scriptReply(*m_fixture.service, u"GET"_s, u"api/ai/briefing"_s, 200, body);
        const auto briefingOnly = finish(m_fixture.client->briefing());
        QCOMPARE(*briefingOnly.value, expected.briefing);
    }

    // Briefing replies read "created_at" as RFC 3339, or as a plain date and
    // time in UTC.
    void briefingDates_data()
    {
        QTest::addColumn<QByteArray>("createdAt");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<QString>("outcome");

        // Fractions are kept to the millisecond: .250 becomes 250 ms.
        QTest::newRow("fraction, Z") << QByteArray(R"("2026-03-01T08:00:00.250Z")")
                                     << utc(2026, 3, 1, 8, 0, 0, 250) << u"ok"_s;
        QTest::newRow("no fraction") << QByteArray(R"("2026-03-01T08:00:00Z")") << utc(2026, 3, 1, 8, 0)
                                     << u"ok"_s;
        // The offset is applied, not dropped: 10:00 at +02:00 is 08:00 UTC.
        QTest::newRow("offset") << QByteArray(R"("2026-03-01T10:00:00+02:00")") << utc(2026, 3, 1, 8, 0)
                                << u"ok"_s;
        QTest::newRow("plain, read as UTC")
            << QByteArray(R"("2026-03-01 08:00:00")") << utc(2026, 3, 1, 8, 0) << u"ok"_s;
        QTest::newRow("day alone") << QByteArray(R"("2026-03-01")") << QDateTime()
                                   << u"decoding: bad date: 2026-03-01"_s;
        // With the T between date and time a zone is required. Only the form with a space is taken
        // as UTC without one.
        QTest::newRow("no zone") << QByteArray(R"("2026-03-01T08:00:00")") << QDateTime()
                                 << u"decoding: bad date: 2026-03-01T08:00:00"_s;
        QTest::newRow("plain with fraction") << QByteArray(R"("2026-03-01 08:00:00.5")") << QDateTime()
                                             << u"decoding: bad date: 2026-03-01 08:00:00.5"_s;
        // In a raw string \n stays two characters, which the JSON reader then turns into a real
        // line feed. A pattern that ends in $ would let such a date through, as $ also matches
        // before a final line feed, so both date forms get a row of this kind.
        QTest::newRow("plain, line feed after") << QByteArray(R"("2026-03-01 08:00:00\n")") << QDateTime()
                                                << u"decoding: bad date: 2026-03-01 08:00:00"_s;
        QTest::newRow("RFC 3339, line feed after") << QByteArray(R"("2026-03-01T08:00:00Z\n")") << QDateTime()
                                                   << u"decoding: bad date: 2026-03-01T08:00:00Z"_s;
        // The form is right but the day does not exist. It has to be refused and not rolled over
        // into March.
        QTest::newRow("no such day") << QByteArray(R"("2026-02-30 08:00:00")") << QDateTime()
                                     << u"decoding: bad date: 2026-02-30 08:00:00"_s;
        QTest::newRow("empty") << QByteArray(R"("")") << QDateTime() << u"decoding: bad date: "_s;
        // A number fails on its type before it is looked at as a date, hence the different
        // message.
        QTest::newRow("number") << QByteArray("1772352000") << QDateTime()
                                << u"decoding: expected a string, found a number"_s;
    }

    void briefingDates()
    {
        QFETCH(QByteArray, createdAt);
        QFETCH(QDateTime, expected);
        QFETCH(QString, outcome);

        // The wrapper before the inner object, {"briefing":, is 12 characters long. Further down,
        // mid(12, size - 13) drops those and the one closing brace at the end, which leaves the
        // bare briefing object to put into a history list.
        const QByteArray body = briefingWithDate(createdAt);
        const auto answered = answer(m_fixture, u"GET"_s, u"api/ai/briefing"_s, 200, body, outcome,
                                     [](APIClient &c) { return c.briefingRead(); });
        if (answered)
            QCOMPARE(answered->briefing->createdAt, expected);

        // History reads by the same rule.
        scriptReply(*m_fixture.service, u"GET"_s, u"api/ai/briefing"_s, 200,
                    R"({"briefings":[)" + body.mid(12, body.size() - 13) + "]}");
        // One briefing with a bad date fails the whole history, with the same message as the
        // single read; it is not skipped.
        verifyOutcome(outcomeOf(finish(m_fixture.client->briefingHistory())), outcome);
    }

    // The rows fix an order of checks. A 401 comes first; then a body with a readable reason and
    // no "ok":true is a refusal, whatever the status; only then does the status decide between
    // success and a server error.
    void askingForABriefing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("nothingToDo");

        QTest::newRow("taken") << 200 << QByteArray(R"({"ok":true,"queued":true})") << u"ok"_s << false;
        // A refusal can arrive with status 200, so the status alone does not show that a briefing
        // was queued.
        QTest::newRow("nothing to do")
            << 200 << QByteArray(R"({"ok":false,"reason":"nothing_to_do","message":"Your list is clear."})")
            << u"briefing refused: nothing_to_do / Your list is clear."_s << true;
        // A reason is enough to make a refusal, even with a 2xx status and no "ok" key.
        QTest::newRow("refused without ok") << 202 << QByteArray(R"({"reason":"busy","message":"Later."})")
                                            << u"briefing refused: busy / Later."_s << false;
        QTest::newRow("429 without message")
            << 429 << QByteArray(R"({"reason":"rate_limited"})")
            << u"briefing refused: rate_limited / That didn't work."_s << false;
        // A null message gets the same default text as a missing one. The reason also turns this
        // 503 into a refusal, where it would otherwise be a server error.
        QTest::newRow("503 without message")
            << 503 << QByteArray(R"({"ok":false,"reason":"down","message":null})")
            << u"briefing refused: down / That didn't work."_s << false;
        QTest::newRow("ok true wins over a reason")
            << 200 << QByteArray(R"({"ok":true,"reason":"ignored"})") << u"ok"_s << false;
        // Without a reason there is no refusal to report, so the status decides, and the raw body
        // becomes the message.
        QTest::newRow("400 without reason")
            << 400 << QByteArray(R"({"ok":false})") << uR"(server 400: {"ok":false})"_s << false;
        QTest::newRow("401 with a reason")
            << 401 << QByteArray(R"({"ok":false,"reason":"nothing_to_do"})") << u"unauthorised"_s << false;
        QTest::newRow("2xx empty") << 204 << QByteArray() << u"ok"_s << false;
        // After a 2xx status a body that cannot be read does not matter: the request was taken,
        // and the call returns nothing from the reply.
        QTest::newRow("2xx not JSON") << 200 << QByteArray("<html>queued</html>") << u"ok"_s << false;
        // The same date makes briefingRead() fail. Here the briefing in the reply is not read, so
        // a bad date in it cannot turn a request that was taken into an error.
        QTest::newRow("2xx with a bad date")
            << 200
            << QByteArray(R"({"ok":true,"briefing":{"id":"b","created_at":"2026-03-01","local_day":"d"}})")
            << u"ok"_s << false;
        // A reason of the wrong type makes the refusal unreadable, and the reply falls back to a
        // plain server error with the raw body.
        QTest::newRow("refusal that does not read") << 500 << QByteArray(R"({"ok":false,"reason":7})")
                                                    << uR"(server 500: {"ok":false,"reason":7})"_s << false;
        QTest::newRow("500 not UTF-8") << 500 << QByteArray("\xfe") << u"server 500: "_s << false;
    }

    void askingForABriefing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        QFETCH(bool, nothingToDo);

        scriptReply(*m_fixture.service, u"POST"_s, u"api/ai/briefing"_s, status, body);
        const auto finished = finish(m_fixture.client->runBriefing());
        verifyOutcome(outcomeOf(finished), outcome);
        // Rows that do not end in a refusal skip this check, so the false in their last column is
        // not compared with anything.
        if (const auto refusal = finished.error<BriefingRefused>())
            QCOMPARE(refusal->isNothingToDo(), nothingToDo);
    }

    void history_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<Briefing>>("expected");
        QTest::addColumn<QString>("outcome");

        // The entries use the two accepted date forms side by side, and only the second has an
        // item count, so each entry is read on its own terms.
        QTest::newRow("in reply order")
            << QByteArray(
                   R"({"briefings":[{"id":"b-2","created_at":"2026-03-02 06:00:00","local_day":"2026-03-02"},{"id":"b-1","created_at":"2026-03-01T06:00:00Z","local_day":"2026-03-01","items_sent":3}]})")
            << QList<Briefing> {{u"b-2"_s, utc(2026, 3, 2, 6, 0), u"2026-03-02"_s},
                                {u"b-1"_s, utc(2026, 3, 1, 6, 0), u"2026-03-01"_s, 3}}
            << u"ok"_s;
        QTest::newRow("empty") << QByteArray(R"({"briefings":[]})") << QList<Briefing>() << u"ok"_s;
        // "briefing":null is a valid reply for the latest briefing, but history requires its
        // "briefings" list, even when it is empty.
        QTest::newRow("no list") << QByteArray(R"({"briefing":null})") << QList<Briefing>() << u"decoding"_s;
    }

    void history()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<Briefing>, expected);
        QFETCH(QString, outcome);

        if (const auto value = answer(m_fixture, u"GET"_s, u"api/ai/briefing"_s, 200, body, outcome,
                                      [](APIClient &c) { return c.briefingHistory(); }))
            QCOMPARE(*value, expected);
    }

    void handledFindings_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<HandledFinding>>("expected");
        QTest::addColumn<QString>("outcome");

        // created_at is kept as text here and not parsed, so "whenever" passes, where the same
        // value in a briefing would be an error.
        QTest::newRow("two")
            << QByteArray(
                   R"({"dismissals":[{"target":"i-4","finding":"drop","label":"Old report","approximate":false,"created_at":"whenever"},{"target":"meetings","finding":"observation","label":"Many meetings","approximate":true,"created_at":"2026-03-01"}]})")
            << QList<HandledFinding> {{u"i-4"_s, u"drop"_s, u"Old report"_s, false, u"whenever"_s},
                                      {u"meetings"_s, u"observation"_s, u"Many meetings"_s, true,
                                       u"2026-03-01"_s}}
            << u"ok"_s;
        QTest::newRow("empty") << QByteArray(R"({"dismissals":[]})") << QList<HandledFinding>() << u"ok"_s;
        // A single incomplete entry fails the whole list; the reader does not drop it and go on.
        QTest::newRow("one without label")
            << QByteArray(
                   R"({"dismissals":[{"target":"i-4","finding":"drop","approximate":false,"created_at":"x"}]})")
            << QList<HandledFinding>() << u"decoding: required key is missing"_s;
        QTest::newRow("no list") << QByteArray("{}") << QList<HandledFinding>() << u"decoding"_s;
    }

    void handledFindings()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<HandledFinding>, expected);
        QFETCH(QString, outcome);

        const auto answered = answer(m_fixture, u"GET"_s, u"api/ai/dismiss"_s, 200, body, outcome,
                                     [](APIClient &c) { return c.handledFindings(); });
        if (!answered)
            return;
        QCOMPARE(*answered, expected);
        // id() joins target and finding with a colon, so two kinds of finding on the same item get
        // different ids. The literal means that a new row with entries has to start with i-4 and
        // drop.
        if (!expected.isEmpty())
            QCOMPARE(answered->constFirst().id(), u"i-4:drop"_s);
    }

    // Reading the settings and the answer to writing them read alike.
    void settingsReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<AISettings>("expected");
        QTest::addColumn<QString>("outcome");

        QTest::newRow("all") << QByteArray(
                                    R"({"timezone":"Europe/Oslo","schedule_hour":6,"briefing_enabled":true})")
                             << AISettings {u"Europe/Oslo"_s, 6, true} << u"ok"_s;
        QTest::newRow("hour null")
            << QByteArray(R"({"timezone":null,"schedule_hour":null,"briefing_enabled":false})")
            << AISettings {std::nullopt, std::nullopt, false} << u"ok"_s;
        // A reply without the switch is an error. It must not read as switched off, which would
        // show the user a setting that the server never sent.
        QTest::newRow("no switch") << QByteArray(R"({"schedule_hour":6})") << AISettings {{}, {}, false}
                                   << u"decoding: required key is missing"_s;
        QTest::newRow("hour as text") << QByteArray(R"({"schedule_hour":"6","briefing_enabled":true})")
                                      << AISettings {{}, {}, false} << u"decoding"_s;
    }

    void settingsReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(AISettings, expected);
        QFETCH(QString, outcome);

        scriptReply(*m_fixture.service, u"GET"_s, u"api/ai/settings"_s, 200, body);
        const auto read = finish(m_fixture.client->aiSettings());
        scriptReply(*m_fixture.service, u"POST"_s, u"api/ai/settings"_s, 200, body);
        // The arguments do not affect the result: the scripted body is the answer, and
        // setAISettings() returns what the server replied and not what it was asked to write.
        const auto written = finish(m_fixture.client->setAISettings(HourChange::set(6), true, std::nullopt));
        // The braces hold pointers of one type, so this compiles only while both calls finish with
        // the same kind of result.
        for (const auto *finished : {&read, &written}) {
            verifyOutcome(outcomeOf(*finished), outcome);
            if (finished->succeeded())
                QCOMPARE(*finished->value, expected);
        }
    }

    void seedingTheTimeZoneNeverFails_data()
    {
        QTest::addColumn<StandInScript>("script");

        QTest::newRow("500") << StandInScript::respond(StandInReply::text(500, "boom"));
        QTest::newRow("401") << StandInScript::respond(StandInReply::text(401, "who?"));
        QTest::newRow("connection dropped") << StandInScript::drop();
    }

    // Success here says only that the attempt is over, not that the server has the zone. Callers
    // cannot learn from this call whether the zone was stored.
    void seedingTheTimeZoneNeverFails()
    {
        QFETCH(StandInScript, script);
        m_fixture.service->script(u"POST"_s, u"api/timezone"_s, script);
        QCOMPARE(outcomeOf(finish(m_fixture.client->seedTimeZone(u"Asia/Tokyo"_s))), u"ok"_s);
        // Shows that the request really went out, and that a failure does not lead to a second
        // attempt.
        QCOMPARE(m_fixture.service->requestsTo(u"api/timezone"_s).size(), 1);

        // Before this the service answered badly or dropped the connection; now it is down
        // altogether, and the call still has to end without an error.
        m_fixture.service->setDown(true);
        QCOMPARE(outcomeOf(finish(m_fixture.client->seedTimeZone(u"Asia/Tokyo"_s))), u"ok"_s);
    }

    // Asking writes a briefing from the list, which then reads as the
    // latest, unread until marked seen; answers to its findings show on it
    // and in the handled list until withdrawn.
    void briefingCycle()
    {
        StandInService &service = *m_fixture.service;
        APIClient &client = *m_fixture.client;
        // No reply is scripted in this test. The service answers from its own list, which starts
        // empty and therefore gives it nothing to brief.
        QCOMPARE(outcomeOf(finish(client.runBriefing())),
                 u"briefing refused: nothing_to_do / Your list is empty, so there is nothing to brief."_s);

        // The high priority puts this item among the critical findings, and the waiting section
        // puts the next one among those to chase. The id is kept because the answers below refer
        // to it.
        const QString urgent = service.list()
                                   .seedItem({{u"title"_s, u"Sign the lease"_s}, {u"priority"_s, u"high"_s}})
                                   .value(u"id"_s)
                                   .toString();
        service.list().seedItem({{u"title"_s, u"Quote from Ada"_s}, {u"section"_s, u"waiting"_s}});
        QVERIFY(finish(client.runBriefing()).succeeded());

        auto read = finish(client.briefingRead());
        QVERIFY(read.succeeded());
        QVERIFY(read.value->unread);
        // A copy, since read is assigned again further down while the id of this briefing is
        // needed to the end.
        const Briefing latest = *read.value->briefing;
        QCOMPARE(latest.itemsSent, 2);
        QCOMPARE(latest.body->critical.size(), 1);
        QCOMPARE(latest.body->critical.constFirst().itemId, urgent);
        QCOMPARE(latest.body->chase.size(), 1);
        QVERIFY(!latest.body->isEmpty());

        QVERIFY(finish(client.markBriefingSeen()).succeeded());
        QVERIFY(!finish(client.briefingRead()).value->unread);

        QVERIFY(finish(client.dismissFinding(urgent, FindingKind::Critical, u"doToday"_s, latest.id))
                    .succeeded());
        // latest is a snapshot from before the answer, so the briefing has to be fetched again to
        // see the disposition.
        read = finish(client.briefingRead());
        QCOMPARE(read.value->briefing->body->critical.constFirst().disposition, u"doToday"_s);
        const auto handled = finish(client.handledFindings());
        QCOMPARE(handled.value->size(), 1);
        QCOMPARE(handled.value->constFirst().label, u"Sign the lease"_s);
        QCOMPARE(handled.value->constFirst().id(), urgent + u":critical"_s);

        // Target, finding and briefing id are the same as in the dismissal, with the kind now
        // spelled as text. Afterwards the entry is gone from the handled list and the finding has
        // no disposition again.
        QVERIFY(finish(client.undismissFinding(urgent, u"critical"_s, latest.id)).succeeded());
        QVERIFY(finish(client.handledFindings()).value->isEmpty());
        QVERIFY(!finish(client.briefingRead()).value->briefing->body->critical.constFirst().disposition);

        // Adds a second briefing without findings straight to the service, past runBriefing().
        // History then lists it first and the earlier one last, so the newest leads.
        service.briefings().seed({}, service.list().now());
        const auto history = finish(client.briefingHistory());
        QCOMPARE(history.value->size(), 2);
        QCOMPARE(history.value->constLast().id, latest.id);
        // Findings and observations make a briefing non-empty; a headline alone does not.
        QVERIFY(history.value->constFirst().body->isEmpty());
    }

    void settingsAndTimeZone()
    {
        APIClient &client = *m_fixture.client;
        QVERIFY(finish(client.seedTimeZone(u"Europe/Lisbon"_s)).succeeded());
        // No hour and an enabled switch are what the service starts with; only the zone comes from
        // the seeding. The extra parentheses keep the commas inside the braces from splitting the
        // macro's arguments.
        QCOMPARE(*finish(client.aiSettings()).value, (AISettings {u"Europe/Lisbon"_s, std::nullopt, true}));

        auto written = finish(client.setAISettings(HourChange::set(7), false, u"Asia/Kolkata"_s));
        QCOMPARE(*written.value, (AISettings {u"Asia/Kolkata"_s, 7, false}));
        // A seeded zone does not replace the one the user chose.
        QVERIFY(finish(client.seedTimeZone(u"Europe/Lisbon"_s)).succeeded());
        // Clears only the hour. The zone and the switch come back as written before, which shows
        // both that values not given are kept and that the seeding in between did not touch the
        // chosen zone.
        written = finish(client.setAISettings(HourChange::clear(), std::nullopt, std::nullopt));
        QCOMPARE(*written.value, (AISettings {u"Asia/Kolkata"_s, std::nullopt, false}));
        // The seeded zone was still taken in, but it is held apart from the chosen one.
        QCOMPARE(m_fixture.service->briefings().seededTimeZone, u"Europe/Lisbon"_s);

        // The client does not check the range: 24 is sent, and the server turns it down. Only the
        // first 11 characters, "server 400:", are compared, so the wording of the message may
        // change.
        QCOMPARE(
            outcomeOf(finish(client.setAISettings(HourChange::set(24), std::nullopt, std::nullopt))).left(11),
            u"server 400:"_s);
    }
};

// The test class with its Q_OBJECT is defined in a .cpp file, so the output of moc has to be
// included below, after the class is complete. Without it the class's meta-object code is missing
// at link time.
ORVELLA_TEST_MAIN(TestBriefingEndpoints)
#include "tst_briefingendpoints.moc"

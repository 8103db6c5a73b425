// The credits endpoint: the request with and without a grant, the reply's
// records and dates, and the stand-in's runs per grant.

#include "endpointchecks.h"
#include "testenvironment.h"

#include <limits>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

Call creditsFor(std::optional<QString> lot)
{
    // The capture is by value, so the id outlives the call that built the row. It lives in the
    // closure and not in the coroutine's frame, so the closure must stay alive until the task has
    // read it.
    return [=](APIClient &c) -> QCoro::Task<> {
        co_await c.credits(lot);
    };
}

// The two dates are deliberately in different forms: expires_at is a plain date and time,
// created_at is RFC 3339. One record therefore takes both through the decoder.
const QByteArray lot =
    R"({"id":"lot-1","kind":"monthly","amount":50,"used":50,"remaining":0,"lost":0,"period":"2026-3","status":"spent","expires_at":"2026-04-01 00:00:00","created_at":"2026-03-01T00:00:00Z"})";
const QByteArray run =
    R"({"id":"run-1","capability":"briefing","status":"succeeded","trigger_kind":"on_demand","started_at":"2026-03-10T07:00:00.120Z","finished_at":null})";

// Pastes text without checking it. The balance must be a whole JSON value, while lots and runs are
// the insides of arrays, without brackets, so an empty argument gives an empty array.
QByteArray snapshot(const QByteArray &credits, const QByteArray &lots = lot, const QByteArray &runs = run)
{
    return R"({"credits":)" + credits + R"(,"lots":[)" + lots + R"(],"runs":[)" + runs + "]}";
}

// The date goes in raw, so a string must bring its own quotes. That is what lets a row pass null
// or a bare number in the same place.
QByteArray balanceExpiring(const QByteArray &date)
{
    return R"({"included":3,"includedExpiresAt":)" + date + R"(,"extra":10,"creditsPerMonth":50})";
}

} // namespace

Q_DECLARE_METATYPE(CreditsSnapshot)

class TestCreditsEndpoint : public QObject
{
    Q_OBJECT

    ApiFixture m_fixture;

private Q_SLOTS:
    // Qt Test calls this before each data row, and a failure here keeps that row's test body from
    // running.
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup() { m_fixture.stop(); }

    void requestShape_data()
    {
        // The columns must exist before a row is added, and the values streamed into each row must
        // follow their order and exact types.
        requestShapeColumns();
        const auto refuses = WithoutToken::Refuses;
        // No grant means no query at all, not an empty parameter.
        QTest::newRow("every run") << creditsFor(std::nullopt) << u"GET"_s << u"api/ai/credits"_s << QString()
                                   << QByteArray() << false << refuses;
        QTest::newRow("one grant") << creditsFor(u"lot-2026-03"_s) << u"GET"_s << u"api/ai/credits"_s
                                   << u"lot=lot-2026-03"_s << QByteArray() << false << refuses;
        // An optional holding an empty string still counts as given, so the parameter is sent with
        // nothing after the equals sign. Treating it like the row without a grant would ask for
        // all runs instead.
        QTest::newRow("empty id") << creditsFor(QString()) << u"GET"_s << u"api/ai/credits"_s << u"lot="_s
                                  << QByteArray() << false << refuses;
        // Every character that could change how the query reads is encoded.
        QTest::newRow("id needing escapes")
            << creditsFor(u"a b+c&d=e#f/é"_s) << u"GET"_s << u"api/ai/credits"_s
            << u"lot=a%20b%2Bc%26d%3De%23f%2F%C3%A9"_s << QByteArray() << false << refuses;
    }

    void requestShape() { verifyRequestShape(m_fixture); }

    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");

        // A valid balance shared by the rows below, so that a row about lots or runs cannot fail
        // because of the balance.
        const QByteArray balance = balanceExpiring(R"("2026-04-01T00:00:00Z")");
        QTest::newRow("whole") << 200 << snapshot(balance) << u"ok"_s;
        // Built by hand because snapshot() writes the runs key even when there are none. An empty
        // lots array reads, but a missing runs key does not.
        QTest::newRow("no runs") << 200 << QByteArray(R"({"credits":)" + balance + R"(,"lots":[]})")
                                 << u"decoding: required key is missing"_s;
        // Period and expires_at are absent too, but they are not the cause: the grant added in
        // runsOfOneGrant lacks both and still reads.
        QTest::newRow("lot without created_at")
            << 200
            << snapshot(balance,
                        R"({"id":"l","kind":"k","amount":1,"used":0,"remaining":1,"lost":0,"status":"s"})")
            << u"decoding: required key is missing"_s;
        // The balance uses camel-case keys while lots and runs use snake case, so the spelling
        // that suits a lot is refused here.
        QTest::newRow("snake-case balance")
            << 200 << snapshot(R"({"included":3,"extra":10,"credits_per_month":50})") << u"decoding"_s;
        QTest::newRow("amount with a fraction")
            << 200 << snapshot(R"({"included":3.5,"extra":10,"creditsPerMonth":50})") << u"decoding"_s;
        QTest::newRow("401") << 401 << QByteArray() << u"unauthorised"_s;
        QTest::newRow("402") << 402 << QByteArray("buy more") << u"server 402: buy more"_s;
        // The byte 0x80 continues a UTF-8 character that was never begun, so the body is not text.
        // The status must still be reported, with nothing after the colon.
        QTest::newRow("500 not UTF-8") << 500 << QByteArray("\x80") << u"server 500: "_s;
    }

    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);

        const auto answered = answer(m_fixture, u"GET"_s, u"api/ai/credits"_s, status, body, outcome,
                                     [](APIClient &c) { return c.credits(std::nullopt); });
        // Empty for the rows that end in an error. Their outcome was handed to answer(), and there
        // is no snapshot to compare.
        if (!answered)
            return;
        const CreditsSnapshot &snapshot = *answered;
        // The total adds the included and extra credits, 3 + 10 = 13. The monthly allowance of 50
        // is not part of it.
        QCOMPARE(snapshot.credits, (Credits {3, utc(2026, 4, 1, 0, 0), 10, 50}));
        QCOMPARE(snapshot.credits.total(), 13);
        QCOMPARE(snapshot.lots,
                 QList<CreditLot>({CreditLot {u"lot-1"_s, u"monthly"_s, 50, 50, 0, 0, u"2026-3"_s, u"spent"_s,
                                              utc(2026, 4, 1, 0, 0), utc(2026, 3, 1, 0, 0)}}));
        // The fraction .120 has to arrive as 120 milliseconds.
        QCOMPARE(snapshot.runs,
                 QList<CreditRun>({CreditRun {u"run-1"_s, u"briefing"_s, u"succeeded"_s, u"on_demand"_s,
                                              utc(2026, 3, 10, 7, 0, 0, 120)}}));
    }

    // Any 64-bit figure may arrive; their total holds at the end of the range.
    // A count of credits is never below zero nor beyond what the service's
    // JSON carries exactly: anything else is a reply that does not read, and
    // the total of two that read never wraps.
    void countsOutOfRangeAreRefused_data()
    {
        QTest::addColumn<qint64>("included");
        QTest::addColumn<qint64>("extra");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("outcome");

        // 2^53 - 1 = 9007199254740991, the last whole number up to which a double holds each
        // integer exactly. Twice that is 18014398509481982, far inside 64 bits, which is why two
        // accepted counts can be added without wrapping.
        constexpr qint64 largest = (qint64(1) << 53) - 1;
        constexpr qint64 most = std::numeric_limits<qint64>::max();
        constexpr qint64 least = std::numeric_limits<qint64>::min();
        const QString prefix = u"decoding: CreditsSnapshot.credits."_s;
        QTest::newRow("plain") << qint64(3) << qint64(10) << qint64(13) << u"ok"_s;
        QTest::newRow("largest plus largest") << largest << largest << 2 * largest << u"ok"_s;
        // The zero total in this and the later refused rows only fills the column; the test
        // returns before reading it.
        QTest::newRow("one past the largest") << largest + 1 << qint64(1) << qint64(0)
                                              << prefix + u"included: 9007199254740992 is not a count"_s;
        QTest::newRow("most") << most << qint64(1) << qint64(0)
                              << prefix + u"included: 9223372036854775807 is not a count"_s;
        // The included count is valid here, so the message has to name the extra field.
        QTest::newRow("below zero") << qint64(3) << qint64(-1) << qint64(0)
                                    << prefix + u"extra: -1 is not a count"_s;
        QTest::newRow("least") << qint64(3) << least << qint64(0)
                               << prefix + u"extra: -9223372036854775808 is not a count"_s;
    }

    void countsOutOfRangeAreRefused()
    {
        QFETCH(qint64, included);
        QFETCH(qint64, extra);
        QFETCH(qint64, total);
        QFETCH(QString, outcome);

        // The digits are written straight from the 64-bit integer. Going through a double would
        // round 9223372036854775807 up to 9223372036854775808, and the message could not quote the
        // figure that was sent.
        const QByteArray balance = R"({"included":)" + QByteArray::number(included) + R"(,"extra":)" +
            QByteArray::number(extra) + R"(,"creditsPerMonth":50})";
        const auto answered = answer(m_fixture, u"GET"_s, u"api/ai/credits"_s, 200, snapshot(balance), outcome,
                                     [](APIClient &c) { return c.credits(std::nullopt); });
        // A refused count must leave no snapshot at all, not one with the figure clamped or
        // zeroed.
        if (outcome != u"ok"_s) {
            QVERIFY(!answered);
            return;
        }
        QVERIFY(answered);
        QCOMPARE(answered->credits.included, included);
        QCOMPARE(answered->credits.total(), total);
    }

    // Credits dates: RFC 3339, or a plain date and time read as UTC whatever
    // the device's zone.
    void dates_data()
    {
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<std::optional<QDateTime>>("expected");
        QTest::addColumn<QString>("outcome");

        // An empty column value stands for a missing key: dates() then builds a balance without
        // includedExpiresAt. A missing key and a null both read as no date.
        QTest::newRow("absent") << QByteArray() << std::optional<QDateTime>() << u"ok"_s;
        QTest::newRow("null") << QByteArray("null") << std::optional<QDateTime>() << u"ok"_s;
        // The fraction is a part of a second, so .5 is 500 milliseconds, not 5.
        QTest::newRow("fraction") << QByteArray(R"("2026-03-01T08:00:00.5Z")")
                                  << std::optional<QDateTime>(utc(2026, 3, 1, 8, 0, 0, 500)) << u"ok"_s;
        // The offset is applied: 08:00 at five hours behind UTC is 13:00 UTC.
        QTest::newRow("no fraction") << QByteArray(R"("2026-03-01T08:00:00-05:00")")
                                     << std::optional<QDateTime>(utc(2026, 3, 1, 13, 0)) << u"ok"_s;
        QTest::newRow("plain") << QByteArray(R"("2026-03-01 08:00:00")")
                               << std::optional<QDateTime>(utc(2026, 3, 1, 8, 0)) << u"ok"_s;
        // In a raw string the \n stays a JSON escape, and becomes a line feed only when the reply
        // is parsed. One character after the seconds is enough to refuse the date.
        QTest::newRow("plain, line feed after")
            << QByteArray(R"("2026-03-01 08:00:00\n")") << std::optional<QDateTime>()
            << u"decoding: bad date: 2026-03-01 08:00:00"_s;
        QTest::newRow("day alone") << QByteArray(R"("2026-03-01")") << std::optional<QDateTime>()
                                   << u"decoding: bad date: 2026-03-01"_s;
        QTest::newRow("number") << QByteArray("20260301") << std::optional<QDateTime>()
                                << u"decoding: expected a string, found a number"_s;
    }

    void dates()
    {
        QFETCH(QByteArray, date);
        QFETCH(std::optional<QDateTime>, expected);
        QFETCH(QString, outcome);

        const QByteArray balance = date.isEmpty()
            ? QByteArray(R"({"included":3,"extra":10,"creditsPerMonth":50})")
            : balanceExpiring(date);
        const auto answered = answer(m_fixture, u"GET"_s, u"api/ai/credits"_s, 200, snapshot(balance),
                                     outcome, [](APIClient &c) { return c.credits(std::nullopt); });
        if (answered)
            QCOMPARE(answered->credits.includedExpiresAt, expected);
    }

    void spentGrantsAndRunStates_data()
    {
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<qint64>("lost");
        QTest::addColumn<bool>("spent");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<bool>("failed");

        // A grant is spent when nothing remains and nothing was lost. With 0 remaining and 2 lost
        // it ran out partly by lapsing, so it does not count as spent.
        QTest::newRow("all used") << qint64(0) << qint64(0) << true << u"succeeded"_s << true << false;
        QTest::newRow("some lapsed") << qint64(0) << qint64(2) << false << u"failed"_s << false << true;
        // Status words match by exact case, so "Failed" is neither succeeded nor failed, just like
        // a run still in progress.
        QTest::newRow("left over") << qint64(5) << qint64(0) << false << u"Failed"_s << false << false;
        QTest::newRow("running") << qint64(5) << qint64(1) << false << u"running"_s << false << false;
    }

    void spentGrantsAndRunStates()
    {
        QFETCH(qint64, remaining);
        QFETCH(qint64, lost);
        QFETCH(bool, spent);
        QFETCH(QString, status);
        QFETCH(bool, succeeded);
        QFETCH(bool, failed);

        // A reference into the running service, so these edits show up in its next reply.
        // Inserting an existing key replaces its value, and first() needs the seeded lists to be
        // non-empty.
        StandInCredits &credits = m_fixture.service->credits();
        credits.lots.first().insert(u"remaining"_s, remaining);
        credits.lots.first().insert(u"lost"_s, lost);
        credits.runs.first().insert(u"status"_s, status);
        const auto finished = finish(m_fixture.client->credits(std::nullopt));
        QVERIFY(finished.succeeded());
        QCOMPARE(finished.value->lots.constFirst().isSpent(), spent);
        QCOMPARE(finished.value->runs.constFirst().succeeded(), succeeded);
        QCOMPARE(finished.value->runs.constFirst().failed(), failed);
    }

    // The stand-in's seeded account: all runs without a grant, a grant's own
    // runs with one, and no grant by an unknown id.
    void runsOfOneGrant()
    {
        StandInCredits &credits = m_fixture.service->credits();
        // The run belongs to the new grant through lot_id. The id holds a plus and a space, so the
        // lookup works only if both survive the trip through the query.
        credits.runs.append(QJsonObject {{u"id"_s, u"run-3"_s},
                                         {u"capability"_s, u"briefing"_s},
                                         {u"status"_s, u"succeeded"_s},
                                         {u"trigger_kind"_s, u"scheduled"_s},
                                         {u"started_at"_s, u"2026-02-20T07:00:00Z"_s},
                                         {u"lot_id"_s, u"lot+extra 1"_s}});
        credits.lots.append(QJsonObject {{u"id"_s, u"lot+extra 1"_s},
                                         {u"kind"_s, u"purchase"_s},
                                         {u"amount"_s, 5},
                                         {u"used"_s, 1},
                                         {u"remaining"_s, 4},
                                         {u"lost"_s, 0},
                                         {u"status"_s, u"active"_s},
                                         {u"created_at"_s, u"2026-02-20 06:00:00"_s}});

        const auto all = finish(m_fixture.client->credits(std::nullopt));
        QVERIFY(all.succeeded());
        // One run and one grant were added above, so the seeded account holds two of each.
        QCOMPARE(all.value->runs.size(), 3);
        QCOMPARE(all.value->lots.size(), 3);
        QCOMPARE(all.value->credits.total(), 48);

        const auto one = finish(m_fixture.client->credits(u"lot+extra 1"_s));
        QVERIFY(one.succeeded());
        QCOMPARE(one.value->runs.size(), 1);
        QCOMPARE(one.value->runs.constFirst().id, u"run-3"_s);

        // This is what the new grant's id turns into when its plus is read as a space. It must
        // match no grant, so the lookup above cannot have passed by that confusion.
        QCOMPARE(outcomeOf(finish(m_fixture.client->credits(u"lot extra 1"_s))),
                 uR"(server 404: {"error":"no such lot"})"_s);
    }
};

ORVELLA_TEST_MAIN(TestCreditsEndpoint)
#include "tst_creditsendpoint.moc"

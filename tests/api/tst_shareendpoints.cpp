// The sharing endpoint: what each action sends, how refusals and replies
// read, and a task sent, accepted and answered on the stand-in.

#include "endpointchecks.h"
#include "testenvironment.h"

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// The task inside an incoming share has no id, status or origin, unlike the item in the reply to
// an accept. Its title and priority are compared in incomingEntries, so a change here must be made
// there too.
const QByteArray newItem =
    R"({"title":"Review the deck","section":"action","channel":"email","priority":"high","links":[]})";

// The extra text is pasted in right after the item, inside the entry's object, so it must be empty
// or begin with a comma. With id "a" and extra ,"message":"fyi" the entry ends in
// "links":[]},"message":"fyi"}. No date is written here, which lets a row leave it out or spell it
// wrongly.
QByteArray incoming(const QByteArray &id, const QByteArray &extra)
{
    // The quotes around the id belong to the raw strings: the first one ends with the opening
    // quote and the next begins with the closing one.
    return R"({"id":")" + id + R"(","from":"Ada","item":)" + newItem + extra + "}";
}

QByteArray returned(const QByteArray &id)
{
    return R"({"id":")" + id +
        R"(","from":"Bo","title":"Send invoice","item_id":"i-1","completed_at":"2026-03-01T10:00:00Z"})";
}

// Entries are pasted in as they are, so a caller with several puts the comma between them; empty
// text gives an empty array.
QByteArray inbox(const QByteArray &incomingEntries, const QByteArray &returnedEntries)
{
    return R"({"incoming":[)" + incomingEntries + R"(],"returned":[)" + returnedEntries + "]}";
}

} // namespace

class TestShareEndpoints : public QObject
{
    Q_OBJECT

    ApiFixture m_fixture;

    // The inbox and one call for each action, for checks that must hold for all of them alike. The
    // ids can be anything, because the reply is scripted. A new sharing call has to be added here
    // to be covered by refusalsAndStatuses.
    static QList<Call> everyCall()
    {
        return {
            [](APIClient &c) -> QCoro::Task<> { co_await c.shareInbox(); },
            [](APIClient &c) -> QCoro::Task<> { co_await c.sendTask(u"p-1"_s, u"i-1"_s, QString()); },
            [](APIClient &c) -> QCoro::Task<> { co_await c.acceptShared(u"s"_s); },
            [](APIClient &c) -> QCoro::Task<> { co_await c.declineShared(u"s"_s); },
            [](APIClient &c) -> QCoro::Task<> { co_await c.withdrawShared(u"s"_s); },
            [](APIClient &c) -> QCoro::Task<> { co_await c.answerCompletion(u"s"_s, true); },
        };
    }

private Q_SLOTS:
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup() { m_fixture.stop(); }

    void requestShape_data()
    {
        // The shared helper declares the columns and verifyRequestShape reads them, so each row
        // must stream its values in that order and with exactly those types.
        requestShapeColumns();
        const auto refuses = WithoutToken::Refuses;
        const QString path = u"api/share"_s;
        const QString none;

        QTest::newRow("inbox") << Call([](APIClient &c) -> QCoro::Task<> { co_await c.shareInbox(); })
                               << u"GET"_s << path << none << QByteArray() << false << refuses;
        QTest::newRow("send")
            << Call([](APIClient &c) -> QCoro::Task<> {
                   co_await c.sendTask(u"p-1"_s, u"i-9"_s, u"Could you take this?"_s);
               })
            << u"POST"_s << path << none
            << QByteArray(R"({"action":"send","to":"p-1","item_id":"i-9","message":"Could you take this?"})")
            << true << refuses;
        // An empty message is still sent, as an empty string; the key is not left out.
        QTest::newRow("send, empty message")
            << Call([](APIClient &c) -> QCoro::Task<> { co_await c.sendTask(u"p-1"_s, u"i-9"_s, QString()); })
            << u"POST"_s << path << none
            << QByteArray(R"({"action":"send","to":"p-1","item_id":"i-9","message":""})") << true << refuses;
        QTest::newRow("accept") << Call([](APIClient &c) -> QCoro::Task<> {
            co_await c.acceptShared(u"sh-1"_s);
        }) << u"POST"_s << path << none
                                << QByteArray(R"({"action":"accept","id":"sh-1"})") << true << refuses;
        QTest::newRow("decline") << Call([](APIClient &c) -> QCoro::Task<> {
            co_await c.declineShared(u"sh-1"_s);
        }) << u"POST"_s << path << none
                                 << QByteArray(R"({"action":"decline","id":"sh-1"})") << true << refuses;
        QTest::newRow("withdraw") << Call([](APIClient &c) -> QCoro::Task<> {
            co_await c.withdrawShared(u"sh-1"_s);
        }) << u"POST"_s << path << none
                                  << QByteArray(R"({"action":"withdraw","id":"sh-1"})") << true << refuses;
        // Agreeing and disagreeing are one action, "completion"; only the flag in the body tells
        // this row from the next.
        QTest::newRow("agree") << Call([](APIClient &c) -> QCoro::Task<> {
            co_await c.answerCompletion(u"sh-2"_s, true);
        }) << u"POST"_s << path << none
                               << QByteArray(R"({"action":"completion","id":"sh-2","agree":true})") << true
                               << refuses;
        QTest::newRow("disagree") << Call([](APIClient &c) -> QCoro::Task<> {
            co_await c.answerCompletion(u"sh-2"_s, false);
        }) << u"POST"_s << path << none
                                  << QByteArray(R"({"action":"completion","id":"sh-2","agree":false})")
                                  << true << refuses;
    }

    void requestShape() { verifyRequestShape(m_fixture); }

    void refusalsAndStatuses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");

        // A 400 or 429 whose body is an object with a text under "message" reads as a sharing
        // refusal, and other keys don't disturb that. When the body is no JSON, or the message is
        // null or absent, the same statuses fall back to a plain server error that quotes the
        // body.
        QTest::newRow("429 with a message")
            << 429 << QByteArray(R"({"message":"Too many today."})") << u"share refusal: Too many today."_s;
        QTest::newRow("400 with more keys")
            << 400 << QByteArray(R"({"message":"Not connected.","reason":"x","n":1})")
            << u"share refusal: Not connected."_s;
        QTest::newRow("429 HTML") << 429 << QByteArray("<html>busy</html>")
                                  << u"server 429: <html>busy</html>"_s;
        QTest::newRow("400 null message")
            << 400 << QByteArray(R"({"message":null})") << uR"(server 400: {"message":null})"_s;
        QTest::newRow("400 no message") << 400 << QByteArray("{}") << u"server 400: {}"_s;
        // The status wins over the body here: a 401 is reported as unauthorised even when it
        // carries a message.
        QTest::newRow("401 with a message") << 401 << QByteArray(R"({"message":"m"})") << u"unauthorised"_s;
        QTest::newRow("404") << 404 << QByteArray("gone") << u"server 404: gone"_s;
        // These three bytes would encode a surrogate, which UTF-8 forbids, so no body text follows
        // the status.
        QTest::newRow("500 not UTF-8") << 500 << QByteArray("\xed\xa0\x80") << u"server 500: "_s;
    }

    void refusalsAndStatuses()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);

        // Both methods are passed because the inbox is a GET and the actions are POSTs, all on one
        // path. All six calls must end in the same outcome.
        verifyEveryCall(m_fixture, {u"GET"_s, u"POST"_s}, {u"api/share"_s}, everyCall(), status, body,
                        outcome);
    }

    void inboxReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<QString>("outcome");

        QTest::newRow("empty") << inbox({}, {}) << qsizetype(0) << u"ok"_s;
        // The count adds both lists: one incoming and two returned make 3. The comma between the
        // returned entries is written here because inbox doesn't add it.
        QTest::newRow("one and two")
            << inbox(incoming("a", R"(,"message":"fyi","created_at":"2026-03-01T10:00:00Z")"),
                     returned("b") + ',' + returned("c"))
            << qsizetype(3) << u"ok"_s;
        // A missing list is an error and isn't taken as an empty one. The count in this and the
        // other failing rows is a filler that is never compared.
        QTest::newRow("no returned") << QByteArray(R"({"incoming":[]})") << qsizetype(0)
                                     << u"decoding: required key is missing"_s;
        // Only the channel is missing from this entry. The message is absent too, but that is
        // allowed, so it can't be what makes decoding fail.
        QTest::newRow("item without channel")
            << inbox(
                   R"({"id":"a","from":"Ada","item":{"title":"t","section":"action","priority":"low","links":[]},"created_at":"2026-03-01T10:00:00Z"})",
                   {})
            << qsizetype(0) << u"decoding"_s;
        QTest::newRow("returned without item id")
            << inbox({}, R"({"id":"b","from":"Bo","title":"t","completed_at":"2026-03-01T10:00:00Z"})")
            << qsizetype(0) << u"decoding"_s;
    }

    void inboxReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(qsizetype, count);
        QFETCH(QString, outcome);

        const auto answered = answer(m_fixture, u"GET"_s, u"api/share"_s, 200, body, outcome,
                                     [](APIClient &c) { return c.shareInbox(); });
        // Rows that expect a decoding failure have no inbox to look at, and their outcome has been
        // handed to answer already.
        if (!answered)
            return;
        QCOMPARE(answered->count(), count);
        QCOMPARE(answered->isEmpty(), count == 0);
    }

    // Sharing dates take the two internet date-time forms and nothing else;
    // a message may be missing or null.
    void incomingEntries_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QDateTime>("createdAt");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<QString>("outcome");

        // Typed as the column is, so that streaming it matches the declared type. Failing rows
        // pair it with a null date, and neither is compared.
        const std::optional<QString> none;
        QTest::newRow("Z, no message") << QByteArray(R"(,"created_at":"2025-03-01T10:00:00Z")")
                                       << utc(2025, 3, 1, 10, 0) << none << u"ok"_s;
        // 10:00:00.250 at an offset of one hour is 09:00:00.250 in UTC. The milliseconds must
        // survive, and a null message must read the same as a missing one.
        QTest::newRow("fraction and offset, null message")
            << QByteArray(R"(,"created_at":"2025-03-01T10:00:00.250+01:00","message":null)")
            << utc(2025, 3, 1, 9, 0, 0, 250) << none << u"ok"_s;
        QTest::newRow("with a message")
            << QByteArray(R"(,"created_at":"2025-03-01T10:00:00Z","message":"Thanks!")")
            << utc(2025, 3, 1, 10, 0) << std::optional<QString>(u"Thanks!"_s) << u"ok"_s;
        QTest::newRow("day alone") << QByteArray(R"(,"created_at":"2025-03-01")") << QDateTime() << none
                                   << u"decoding: unparseable date: 2025-03-01"_s;
        // A space in place of the T is enough to be turned down, and the error repeats the text as
        // it was sent.
        QTest::newRow("plain date and time")
            << QByteArray(R"(,"created_at":"2025-03-01 10:00:00")") << QDateTime() << none
            << u"decoding: unparseable date: 2025-03-01 10:00:00"_s;
        // The date is required, while the message, missing here as well, is not.
        QTest::newRow("no date") << QByteArray() << QDateTime() << none
                                 << u"decoding: required key is missing"_s;
    }

    void incomingEntries()
    {
        QFETCH(QByteArray, extra);
        QFETCH(QDateTime, createdAt);
        QFETCH(std::optional<QString>, message);
        QFETCH(QString, outcome);

        const auto finished =
            answer(m_fixture, u"GET"_s, u"api/share"_s, 200, inbox(incoming("a", extra), {}), outcome,
                   [](APIClient &c) { return c.shareInbox(); });
        if (!finished)
            return;
        // The body was built with exactly one incoming entry, so a decoded reply has a first one.
        const IncomingShare &entry = finished->incoming.constFirst();
        QCOMPARE(entry.createdAt, createdAt);
        QCOMPARE(entry.message, message);
        QCOMPARE(entry.from, u"Ada"_s);
        QCOMPARE(entry.item.title, u"Review the deck"_s);
        QCOMPARE(entry.item.priority, Priority::High);
    }

    // Each action's reply is read, then dropped: false is a success too.
    void actionReplies_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");

        // These two calls are named because two rows each use them: one with a reply that is
        // accepted and one with a reply that is not.
        const Call decline = [](APIClient &c) -> QCoro::Task<> {
            co_await c.declineShared(u"s"_s);
        };
        const Call accept = [](APIClient &c) -> QCoro::Task<> {
            co_await c.acceptShared(u"s"_s);
        };
        QTest::newRow("declined false") << decline << QByteArray(R"({"declined":false})") << u"ok"_s;
        // The reply may say false, but the key has to be there.
        QTest::newRow("decline, empty object") << decline << QByteArray("{}") << u"decoding"_s;
        QTest::newRow("sent") << Call([](APIClient &c) -> QCoro::Task<> {
            co_await c.sendTask(u"p"_s, u"i"_s, u"m"_s);
        }) << QByteArray(R"({"id":"sh-4"})")
                              << u"ok"_s;
        QTest::newRow("withdrawn false")
            << Call([](APIClient &c) -> QCoro::Task<> { co_await c.withdrawShared(u"s"_s); })
            << QByteArray(R"({"withdrawn":false})") << u"ok"_s;
        // Text isn't turned into a truth value, so "yes" fails to decode.
        QTest::newRow("resolved as text")
            << Call([](APIClient &c) -> QCoro::Task<> { co_await c.answerCompletion(u"s"_s, false); })
            << QByteArray(R"({"resolved":"yes"})") << u"decoding"_s;
        QTest::newRow("accepted")
            << accept
            << QByteArray(
                   R"({"item":{"id":"i-7","title":"t","section":"action","channel":"self","priority":"low","links":[],"status":"open","origin":"user","created_at":"2026-03-01T10:00:00Z"}})")
            << u"ok"_s;
        // The same body as in the row above without "origin", which shows that this key is
        // required in an accepted item.
        QTest::newRow("accepted item without origin")
            << accept
            << QByteArray(
                   R"({"item":{"id":"i-7","title":"t","section":"action","channel":"self","priority":"low","links":[],"status":"open","created_at":"2026-03-01T10:00:00Z"}})")
            << u"decoding: required key is missing"_s;
    }

    void actionReplies()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);

        // The reply has to be in place before the call is made and run to its end.
        scriptReply(*m_fixture.service, u"POST"_s, u"api/share"_s, 200, body);
        verifyOutcome(outcomeOf(finish(call(*m_fixture.client))), outcome);
    }

    // A task goes to a connected person and shows as sent; a task that came
    // in is accepted into the list; an answered completion closes the item.
    void sharingCycle()
    {
        StandInService &service = *m_fixture.service;
        APIClient &client = *m_fixture.client;
        const QString now = service.list().now();
        const QString ada = service.people().seedPerson(u"Ada"_s, true, now).value(u"id"_s).toString();
        const QString itemId =
            service.list().seedItem({{u"title"_s, u"Send invoice"_s}}).value(u"id"_s).toString();

        // First the two refusals: an unknown person with a real task, then a connected person with
        // an unknown task. Each has its own sentence.
        QCOMPARE(outcomeOf(finish(client.sendTask(u"p-404"_s, itemId, QString()))),
                 u"share refusal: You are not connected with that person."_s);
        QCOMPARE(outcomeOf(finish(client.sendTask(ada, u"i-404"_s, QString()))),
                 u"share refusal: That task is not on your list any more."_s);
        QVERIFY(finish(client.sendTask(ada, itemId, u"Over to you"_s)).succeeded());
        // A sent task stays on the sender's list and is marked there with the name of the person
        // who has it.
        QCOMPARE(service.list().item(itemId)->value(u"shared"_s).toObject().value(u"with"_s).toString(),
                 u"Ada"_s);
        const QString sentId = service.people().sent.constFirst().value(u"id"_s).toString();
        QVERIFY(finish(client.withdrawShared(sentId)).succeeded());
        // Withdrawing removes the mark altogether, so the key is gone and not merely empty.
        QVERIFY(!service.list().item(itemId)->contains(u"shared"_s));

        // The second half plays the receiving side. Both entries are seeded directly, because the
        // client has only one account here: a task from Bo to accept, and a completion from Ada
        // for the item made at the start.
        service.people().seedIncoming(u"Bo"_s,
                                      QJsonObject {{u"title"_s, u"Book the room"_s},
                                                   {u"section"_s, u"action"_s},
                                                   {u"channel"_s, u"meeting"_s},
                                                   {u"priority"_s, u"medium"_s},
                                                   {u"links"_s, QJsonArray {}}},
                                      now);
        service.people().seedReturned(u"Ada"_s, u"Send invoice"_s, itemId, now);
        auto box = finish(client.shareInbox());
        QVERIFY(box.succeeded());
        // One incoming and one returned entry.
        QCOMPARE(box.value->count(), 2);

        // Counted just before accepting, so that the check is for one item more and doesn't depend
        // on how many the list held.
        const qsizetype items = service.list().items().size();
        QVERIFY(finish(client.acceptShared(box.value->incoming.constFirst().id)).succeeded());
        QCOMPARE(service.list().items().size(), items + 1);
        // The accepted task is expected at the end of the list.
        QCOMPARE(service.list().items().constLast().value(u"title"_s).toString(), u"Book the room"_s);
        // The box still holds the entry from before the first accept, so this sends the same id
        // again. The second accept must be refused.
        QCOMPARE(outcomeOf(finish(client.acceptShared(box.value->incoming.constFirst().id))),
                 u"share refusal: That task is no longer waiting for you."_s);

        // Agreeing is what closes the item on the sender's list. This uses the returned entry of
        // the old box, so it must come before the box is read again.
        QVERIFY(finish(client.answerCompletion(box.value->returned.constFirst().id, true)).succeeded());
        QCOMPARE(service.list().item(itemId)->value(u"status"_s).toString(), u"done"_s);
        // Accepting and answering each take their entry out of the inbox, so a fresh read finds
        // both lists empty.
        box = finish(client.shareInbox());
        QVERIFY(box.value->isEmpty());
    }
};

ORVELLA_TEST_MAIN(TestShareEndpoints)
#include "tst_shareendpoints.moc"

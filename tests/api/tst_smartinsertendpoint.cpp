// Smart Add: the request, and every way its reply becomes a draft or a
// refusal (a refusal is an outcome, not an error).

#include "endpointchecks.h"
#include "testenvironment.h"

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Gives the draft that a row expects. The defaults match a reply with section "action", priority
// "medium" and no day, so a row spells out only what differs. The title is fixed and has to stay
// the same as the one in draftReply.
SmartDraft draft(QList<ItemLink> links = {}, Section section = Section::Action,
                 Priority priority = Priority::Medium, std::optional<QDate> due = std::nullopt)
{
    // The fields are set by position: title, details, who, due, section, priority, links. A change
    // to the order in SmartDraft has to be followed here.
    return SmartDraft {u"Call Ada"_s, std::nullopt, std::nullopt, due, section, priority, std::move(links)};
}

ItemLink link(const QString &label, const QString &url)
{
    return ItemLink {label, QUrl(url)};
}

// The fields are pasted straight after the title, so they must begin with a comma:
// ,"section":"note" gives {"title":"Call Ada","section":"note"} inside the draft.
QByteArray draftReply(const QByteArray &draftFields)
{
    return R"({"ok":true,"draft":{"title":"Call Ada")" + draftFields + "}}";
}

// Takes the entries without their square brackets. Empty input gives "links":[], which is still
// valid JSON.
QByteArray linksReply(const QByteArray &links)
{
    return draftReply(R"(,"section":"action","priority":"medium","links":[)" + links + "]");
}

} // namespace

// Lets an outcome travel through a test table's columns. The macro has to stand outside any
// namespace, so it comes after the anonymous one closes.
Q_DECLARE_METATYPE(SmartInsertOutcome)

class TestSmartInsertEndpoint : public QObject
{
    Q_OBJECT

    ApiFixture m_fixture;

private Q_SLOTS:
    // Qt Test runs this before every row of a table as well as every plain test, so a reply
    // scripted for one row is set up on a freshly started fixture.
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup() { m_fixture.stop(); }

    void requestShape_data()
    {
        // The columns have to exist before the first newRow, or the row has nowhere to put its
        // values.
        requestShapeColumns();
        // The text goes out as it is: no trimming, no cutting.
        QTest::newRow("text") << Call([](APIClient &c) -> QCoro::Task<> {
            // The spaces in front and the line break at the end show up any trimming. The expected
            // body is a raw string, so its \n is the two-character JSON escape of the real line
            // break sent here.
            co_await c.smartInsert(u"  Call Ada about the lease\n"_s);
        }) << u"POST"_s << u"api/ai/smart-insert"_s
                              << QString() << QByteArray(R"({"text":"  Call Ada about the lease\n"})") << true
                              << WithoutToken::Refuses;
    }

    void requestShape() { verifyRequestShape(m_fixture); }

    // All these bodies arrive with status 200. Together the rows pin one rule: a draft comes out
    // only when ok is true and a draft object is present; anything else is a refusal, read from
    // the reason.
    void outcomes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<SmartInsertOutcome>("expected");

        // Counters are part of the expected refusal too; rows whose body leaves them out expect 0.
        const auto refused = [](SmartInsertRefusal refusal, qint64 used, qint64 cap) {
            return SmartInsertOutcome(SmartRefused {refusal, used, cap});
        };
        const auto drafted = [](SmartDraft result, bool truncated = false, qint64 used = 0, qint64 cap = 0) {
            return SmartInsertOutcome(SmartDrafted {std::move(result), truncated, used, cap});
        };
        // Starts with a comma because draftReply puts it right after the title; rows add further
        // fields behind it in the same way.
        const QByteArray plain = R"(,"section":"action","priority":"medium")";

        QTest::newRow("draft without counters") << draftReply(plain) << drafted(draft());
        // Sets every field away from its default. The spaces around the title survive, "when"
        // becomes the due day, and a null list of links reads as an empty one.
        QTest::newRow("draft with everything")
            << QByteArray(
                   R"({"ok":true,"truncated":true,"used":4,"cap":30,"draft":{"title":" Call Ada ","details":"About the lease","who":"Ada","when":"2025-07-04","section":"waiting","priority":"high","links":null}})")
            << drafted(SmartDraft {u" Call Ada "_s,
                                   u"About the lease"_s,
                                   u"Ada"_s,
                                   QDate(2025, 7, 4),
                                   Section::Waiting,
                                   Priority::High,
                                   {}},
                       true, 4, 30);
        QTest::newRow("refused, no reason")
            << QByteArray(R"({"ok":false})") << refused(SmartInsertRefusal::Failed, 0, 0);
        QTest::newRow("no allowance")
            << QByteArray(R"({"ok":false,"reason":"no_allowance","used":30,"cap":30})")
            << refused(SmartInsertRefusal::NoAllowance, 30, 30);
        QTest::newRow("not configured") << QByteArray(R"({"ok":false,"reason":"not_configured"})")
                                        << refused(SmartInsertRefusal::NotConfigured, 0, 0);
        // Reasons are matched with their case. One that isn't recognised becomes Failed instead of
        // a decoding error.
        QTest::newRow("reason in capitals") << QByteArray(R"({"ok":false,"reason":"NO_ALLOWANCE"})")
                                            << refused(SmartInsertRefusal::Failed, 0, 0);
        // Without a draft, ok counts for nothing and the reason decides. The used count of 1 is
        // kept while the absent cap reads as 0.
        QTest::newRow("ok without draft") << QByteArray(R"({"ok":true,"reason":"no_allowance","used":1})")
                                          << refused(SmartInsertRefusal::NoAllowance, 1, 0);
        QTest::newRow("ok, null draft")
            << QByteArray(R"({"ok":true,"draft":null})") << refused(SmartInsertRefusal::Failed, 0, 0);
        // The draft here is complete, so only ok being false can turn it down.
        QTest::newRow("refused with a draft")
            << QByteArray(
                   R"({"ok":false,"reason":"failed","draft":{"title":"Call Ada","section":"action","priority":"medium"}})")
            << refused(SmartInsertRefusal::Failed, 0, 0);
        // The mirror of the row above: once ok and the draft agree, a reason left in the reply has
        // no say.
        QTest::newRow("reason ignored with a draft")
            << QByteArray(
                   R"({"ok":true,"reason":"failed","draft":{"title":"Call Ada","section":"action","priority":"medium"}})")
            << drafted(draft());
        // A day that can't be read costs only the due date; the rest of the draft is kept.
        QTest::newRow("day in words") << draftReply(plain + R"(,"when":"next Friday")") << drafted(draft());
        // The form is right but February has no 30th. The due day must be absent, not an invalid
        // QDate.
        QTest::newRow("impossible day") << draftReply(plain + R"(,"when":"2025-02-30")") << drafted(draft());
        // "Waiting" is not "waiting", so the section falls back to Action. Priority Low beside it
        // shows that one fallback leaves the other field alone.
        QTest::newRow("section in capitals") << draftReply(R"(,"section":"Waiting","priority":"low")")
                                             << drafted(draft({}, Section::Action, Priority::Low));
        // An unknown priority falls back to Medium, while the section Note is still taken from the
        // reply.
        QTest::newRow("unknown priority") << draftReply(R"(,"section":"note","priority":"urgent")")
                                          << drafted(draft({}, Section::Note, Priority::Medium));
    }

    void outcomes()
    {
        QFETCH(QByteArray, body);
        QFETCH(SmartInsertOutcome, expected);

        scriptReply(*m_fixture.service, u"POST"_s, u"api/ai/smart-insert"_s, 200, body);
        const auto finished = finish(m_fixture.client->smartInsert(u"Call Ada"_s));
        // Holds for the refused rows as well. It also guards the next line: a failed QCOMPARE
        // returns, so an absent value is not dereferenced.
        QCOMPARE(outcomeOf(finished), u"ok"_s);
        // The comparison covers which alternative the outcome holds as well as its fields, so a
        // refusal can't pass for a draft.
        QCOMPARE(*finished.value, expected);
    }

    // Only the first three entries are looked at; of those, web links with
    // a label that is more than horizontal white space stay, labels untouched.
    void links_data()
    {
        QTest::addColumn<QByteArray>("links");
        QTest::addColumn<QList<ItemLink>>("expected");

        // The \/ is JSON's optional escape for a slash and decodes to a plain one, which is how
        // the expected links below are written.
        const QByteArray a = R"({"label":"A","url":"https:\/\/a.example"})";
        const QByteArray b = R"({"label":"B","url":"http:\/\/b.example\/x"})";
        const QByteArray c = R"({"label":"C","url":"https:\/\/c.example"})";
        const QByteArray d = R"({"label":"D","url":"https:\/\/d.example"})";
        const ItemLink la = link(u"A"_s, u"https://a.example"_s);
        const ItemLink lb = link(u"B"_s, u"http://b.example/x"_s);
        const ItemLink lc = link(u"C"_s, u"https://c.example"_s);

        // D is as good as the others and is dropped only for being fourth.
        QTest::newRow("four") << a + ',' + b + ',' + c + ',' + d << QList<ItemLink> {la, lb, lc};
        // The cut to three comes before the filter: F, B and C are looked at, F falls out, and D
        // does not move up. Filtering first would give three links.
        QTest::newRow("first is ftp") << R"({"label":"F","url":"ftp:\/\/f.example"},)" + b + ',' + c + ',' + d
                                      << QList<ItemLink> {lb, lc};
        QTest::newRow("label of spaces")
            << R"({"label":" \t ","url":"https:\/\/a.example"},)" + b << QList<ItemLink> {lb};
        // U+00A0 is not ASCII, so a check for plain spaces and tabs alone would let this label
        // through.
        QTest::newRow("label of a no-break space")
            << R"({"label":"\u00a0","url":"https:\/\/a.example"},)" + b << QList<ItemLink> {lb};
        QTest::newRow("label of an ideographic space and a tab")
            << R"({"label":"\u3000\t","url":"https:\/\/a.example"},)" + b << QList<ItemLink> {lb};
        // The white space test only decides whether the link stays; the label keeps its padding.
        QTest::newRow("label padded") << QByteArray(R"({"label":" A ","url":"https:\/\/a.example"})")
                                      << QList<ItemLink> {link(u" A "_s, u"https://a.example"_s)};
        // A line break is not horizontal white space, so this link stays. Testing the label with
        // QString::trimmed() would lose it.
        QTest::newRow("label of a line break") << QByteArray(R"({"label":"\n","url":"https:\/\/a.example"})")
                                               << QList<ItemLink> {link(u"\n"_s, u"https://a.example"_s)};
        // The scheme has to be accepted whatever its case. QUrl stores schemes in lower case,
        // hence the expected https.
        QTest::newRow("scheme in capitals") << QByteArray(R"({"label":"A","url":"HTTPS:\/\/a.example"})")
                                            << QList<ItemLink> {link(u"A"_s, u"https://a.example"_s)};
        // Without a scheme this is a relative URL. It is dropped, not completed with https.
        QTest::newRow("no scheme") << QByteArray(R"({"label":"A","url":"a.example"})") << QList<ItemLink>();
        QTest::newRow("mail") << QByteArray(R"({"label":"A","url":"mailto:a@example.org"})")
                              << QList<ItemLink>();
        QTest::newRow("empty") << QByteArray() << QList<ItemLink>();
    }

    void links()
    {
        QFETCH(QByteArray, links);
        QFETCH(QList<ItemLink>, expected);

        scriptReply(*m_fixture.service, u"POST"_s, u"api/ai/smart-insert"_s, 200, linksReply(links));
        const auto finished = finish(m_fixture.client->smartInsert(u"x"_s));
        QVERIFY(finished.succeeded());
        // Gives null if the reply was read as a refusal, so the check below has to come before the
        // links are touched.
        const auto *drafted = std::get_if<SmartDrafted>(&*finished.value);
        QVERIFY(drafted);
        QCOMPARE(drafted->draft.links, expected);
    }

    // The counterpart of outcomes_data: replies that end in an error. With status 200 the body
    // fails to decode; with the others the status alone makes it an error.
    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");

        // The ok key is required. A null draft is no trouble by itself, as the outcomes table
        // shows.
        QTest::newRow("no ok") << 200 << QByteArray(R"({"draft":null})")
                               << u"decoding: required key is missing"_s;
        QTest::newRow("draft without title")
            << 200 << QByteArray(R"({"ok":true,"draft":{"section":"action","priority":"low"}})")
            << u"decoding"_s;
        // A missing priority fails the whole reply, whereas an unknown one such as "urgent" only
        // falls back to Medium.
        QTest::newRow("draft without priority")
            << 200 << QByteArray(R"({"ok":true,"draft":{"title":"t","section":"action"}})") << u"decoding"_s;
        // An entry without a url key fails the whole reply; an entry whose url is merely not a web
        // address is just left out.
        QTest::newRow("link without url") << 200 << linksReply(R"({"label":"A"})") << u"decoding"_s;
        // A number in quotes is not converted, and the error wins even though ok is false.
        QTest::newRow("used as text") << 200 << QByteArray(R"({"ok":false,"used":"3"})") << u"decoding"_s;
        // The reason would mean NoAllowance in a 200 reply. Here the status is judged first, so it
        // stays a server error with the body as text.
        QTest::newRow("402") << 402 << QByteArray(R"({"reason":"no_allowance"})")
                             << uR"(server 402: {"reason":"no_allowance"})"_s;
        QTest::newRow("429") << 429 << QByteArray("slow down") << u"server 429: slow down"_s;
        QTest::newRow("400 refusal-shaped")
            << 400 << QByteArray(R"({"message":"no"})") << uR"(server 400: {"message":"no"})"_s;
        QTest::newRow("401") << 401 << QByteArray() << u"unauthorised"_s;
    }

    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);

        scriptReply(*m_fixture.service, u"POST"_s, u"api/ai/smart-insert"_s, status, body);
        verifyOutcome(outcomeOf(finish(m_fixture.client->smartInsert(u"x"_s))), outcome);
    }

    // The stand-in drafts from the text and counts the month's allowance.
    void draftingOnTheStandIn()
    {
        // A reference, so changes made through it reach the running service between calls. A cap
        // of 1 lets the first draft through and refuses the second.
        StandInAccount &account = m_fixture.service->account();
        account.smartInsertCap = 1;
        // Its first line is expected as the title, the date inside the second line as the due day,
        // and the address as a link labelled with its host.
        const QString text =
            u"Urgent: reply to Ada\nShe needs the numbers by 2026-05-02, see https://docs.example/q2"_s;

        const auto first = finish(m_fixture.client->smartInsert(text));
        QVERIFY(first.succeeded());
        const auto *drafted = std::get_if<SmartDrafted>(&*first.value);
        QVERIFY(drafted);
        QCOMPARE(drafted->draft.title, u"Urgent: reply to Ada"_s);
        QCOMPARE(drafted->draft.priority, Priority::High);
        QCOMPARE(drafted->draft.due, QDate(2026, 5, 2));
        QCOMPARE(drafted->draft.links,
                 QList<ItemLink> {link(u"docs.example"_s, u"https://docs.example/q2"_s)});
        QCOMPARE(drafted->used, 1);
        QCOMPARE(drafted->cap, 1);
        QVERIFY(!drafted->truncated);

        // The refusal reports 1 of 1 again: a refused call doesn't add to the count.
        const auto second = finish(m_fixture.client->smartInsert(text));
        QCOMPARE(*second.value, SmartInsertOutcome(SmartRefused {SmartInsertRefusal::NoAllowance, 1, 1}));

        // The allowance is still used up at this point, so getting NotConfigured shows that
        // configuration is checked before the allowance.
        account.smartInsertConfigured = false;
        const auto third = finish(m_fixture.client->smartInsert(text));
        QCOMPARE(std::get<SmartRefused>(*third.value).refusal, SmartInsertRefusal::NotConfigured);
    }

    void longTextIsReadInPart()
    {
        // The first line with its break is 19 characters, so the text is 19 over the limit.
        const QString text = u"Renew the passport\n"_s + QString(SmartInsert::maxInputChars, u'x');
        const auto finished = finish(m_fixture.client->smartInsert(text));
        QVERIFY(std::get<SmartDrafted>(*finished.value).truncated);
        // The client sent all of it; reading only part is the service's call.
        QCOMPARE(m_fixture.service->requests().constLast().object().value(u"text"_s).toString(), text);
    }
};

ORVELLA_TEST_MAIN(TestSmartInsertEndpoint)
#include "tst_smartinsertendpoint.moc"

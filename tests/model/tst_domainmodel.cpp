/*
 * Checks how wire records turn into domain values: items, links, rules and whole documents, along
 * with the dates, web addresses and stored copies they are read from. Records come from fixtures,
 * builders or small JSON texts, pass through the decoder where they start as bytes, and are then
 * converted by fromWire(). The tests fix which input is dropped, which only loses a field and
 * which refuses the whole document. Times are compared as UTC instants, while due days stay plain
 * calendar days, so the time zone and default locale are process-wide state that a test must put
 * back after changing it.
 */
#include "builders.h"
#include "fixtures.h"
#include "model/document.h"
#include "model/weburl.h"
#include "model/wirecompat.h"
#include "model/wiredate.h"
#include "modeltostring.h"
#include "testenvironment.h"

#include <QJsonDocument>
#include <QRandomGenerator>

#include <ctime>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

using EditItem = void (*)(WireItem &);

// Adds the Z itself, so callers pass the time without a zone. Without the Z, Qt would read the
// text as local time and the expected instants would shift by the test zone's offset.
QDateTime utc(const QString &iso)
{
    return QDateTime::fromString(iso + u'Z', Qt::ISODateWithMs);
}

// Runs the rest of a test in another device time zone, and puts the test zone back.
class DeviceZone
{
public:
    explicit DeviceZone(const char *zone)
    {
        // The C library keeps the zone it last read, so tzset() has to follow the change of TZ for
        // local times to use it.
        qputenv("TZ", zone);
        tzset();
    }
    // Being a destructor, this also runs when a failed check returns early, so later tests do not
    // inherit the other zone. It sets the test zone rather than the previous value, so two of
    // these objects must not be nested.
    ~DeviceZone()
    {
        qputenv("TZ", testTimeZone);
        tzset();
    }
};

} // namespace

// Lets QTest store the function pointer as a column value. It stands at global scope because the
// macro specialises a Qt template.
Q_DECLARE_METATYPE(EditItem)

class TestDomainModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void itemIsLeftOutWhenDeletedOrUndated_data()
    {
        // Each row is a function that changes one otherwise valid wire item, so a row shows only
        // what matters to it. The casts are needed because a lambda does not turn into a function
        // pointer by itself when streamed.
        QTest::addColumn<EditItem>("edit");
        QTest::addColumn<bool>("kept");

        // The unchanged item is kept, which shows that the other rows are decided by their edit
        // alone.
        QTest::newRow("live") << EditItem([](WireItem &) {}) << true;
        QTest::newRow("deleted") << EditItem([](WireItem &w) { w.deleted_at = u"2026-03-02T09:00:00Z"_s; })
                                 << false;
        // Being present is what counts: an empty deletion text still marks the item as deleted.
        QTest::newRow("deleted, empty text")
            << EditItem([](WireItem &w) { w.deleted_at = QString(); }) << false;
        QTest::newRow("created, whole seconds")
            << EditItem([](WireItem &w) { w.created_at = u"2024-05-01T10:00:00Z"_s; }) << true;
        QTest::newRow("created, fraction")
            << EditItem([](WireItem &w) { w.created_at = u"2024-05-01T10:00:00.250Z"_s; }) << true;
        // An offset other than Z is enough to fix the instant, so the item stays.
        QTest::newRow("created, offset")
            << EditItem([](WireItem &w) { w.created_at = u"2024-05-01T10:00:00-04:00"_s; }) << true;
        // The creation time has to name an instant. A day alone, or a time without a zone, could
        // mean different moments on different devices, so the item is left out.
        QTest::newRow("created, a day alone")
            << EditItem([](WireItem &w) { w.created_at = u"2024-05-01"_s; }) << false;
        QTest::newRow("created, no zone")
            << EditItem([](WireItem &w) { w.created_at = u"2024-05-01T10:00:00"_s; }) << false;
        QTest::newRow("created, empty") << EditItem([](WireItem &w) { w.created_at = QString(); }) << false;
        // Only the creation time decides here. A due day in month 13 or a completion time of
        // "soon" does not cost the item its place.
        QTest::newRow("unreadable due and completion") << EditItem([](WireItem &w) {
            w.due = u"2024-13-01"_s;
            w.completed_at = u"soon"_s;
        }) << true;
    }

    void itemIsLeftOutWhenDeletedOrUndated()
    {
        QFETCH(EditItem, edit);
        QFETCH(bool, kept);
        WireItem wire = makeWireItem(u"a"_s);
        edit(wire);
        QCOMPARE(Item::fromWire(wire).has_value(), kept);
    }

    void itemTakesOverTheWireFields()
    {
        const WireDocument wire = decodeRecordBytes<WireDocument>(ORVELLA_FIXTURE(u"document.json"_s));

        // Dereferenced without a check because both items of the fixture are live and dated; a
        // fixture change that breaks this would break the test here.
        const Item waiting = *Item::fromWire(wire.items.at(0));
        QCOMPARE(waiting.id(), u"i-42"_s);
        QCOMPARE(waiting.title, u"Legal to come back on the redlined MSA"_s);
        QCOMPARE(waiting.note, wire.items.at(0).note);
        QCOMPARE(waiting.section, Section::Waiting);
        QCOMPARE(waiting.channel, Channel::Email);
        QCOMPARE(waiting.source, std::optional(u"Legal"_s));
        // The due value is a QDate, with no time or zone attached, unlike the creation and
        // completion instants.
        QCOMPARE(waiting.due, std::optional(QDate(2026, 3, 16)));
        QCOMPARE(waiting.priority, Priority::High);
        QCOMPARE(waiting.priorityRank(), 0);
        QVERIFY(waiting.flagged);
        QCOMPARE(waiting.status, ItemStatus::Open);
        QCOMPARE(waiting.origin, Origin::User);
        QCOMPARE(waiting.shared, std::optional(WireSharedMark {u"Robin"_s, SharedState::Pending}));
        QCOMPARE(waiting.createdAt(), utc(u"2026-03-02T08:12:45.120"_s));
        QCOMPARE(waiting.completedAt, std::nullopt);
        // The file:// link is not a web link.
        QCOMPARE(waiting.links.size(), 1);
        QCOMPARE(waiting.links.at(0).label, u"Thread"_s);
        QCOMPARE(waiting.links.at(0).url(), QUrl(u"https://mail.example.com/t/981"_s));

        const Item done = *Item::fromWire(wire.items.at(1));
        QVERIFY(done.isDone());
        QVERIFY(!done.flagged);
        QCOMPARE(done.due, std::nullopt);
        QCOMPARE(done.priorityRank(), 1);
        QCOMPARE(done.createdAt(), utc(u"2026-03-03T09:00:00"_s));
        // Whole seconds and fractions are read alike: this time has none, while the first item's
        // creation time keeps its 120 milliseconds.
        QCOMPARE(done.completedAt, std::optional(utc(u"2026-03-05T16:30:00"_s)));
    }

    void itemKeepsOnlyWebLinks()
    {
        WireItem wire = makeWireItem(u"a"_s);
        // Seven links go in and two come out. The others fail on scheme, on a missing scheme or on
        // a blank in the host, and a refused link neither drops the item nor changes the order of
        // those kept.
        wire.links = {
            {u"Secure"_s, u"https://example.com/a"_s},  {u"Plain"_s, u"HTTP://Example.com/b"_s},
            {u"Mail"_s, u"mailto:robin@example.com"_s}, {u"Bare"_s, u"example.com/c"_s},
            {u"Files"_s, u"ftp://example.com/d"_s},     {u"Script"_s, u"javascript:alert(1)"_s},
            {u"Broken"_s, u"https://exa mple.com"_s},
        };
        const Item item = *Item::fromWire(wire);
        QCOMPARE(item.links.size(), 2);
        QCOMPARE(item.links.at(0).label, u"Secure"_s);
        QCOMPARE(item.links.at(0).url().scheme(), u"https"_s);
        QCOMPARE(item.links.at(1).label, u"Plain"_s);
        QCOMPARE(item.links.at(1).url().scheme(), u"http"_s);
        // Scheme and host are compared in lower case because the URL parser normalises both; the
        // label is left as written.
        QCOMPARE(item.links.at(1).url().host(), u"example.com"_s);
    }

    // A link keeps its address as the URL's encoded text, and that text
    // parses back to the very URL it came from.
    void linkKeepsItsAddressAsEncodedText()
    {
        WireItem wire = makeWireItem(u"a"_s);
        // One text covers three cases: upper case in scheme and host is lowered, the existing %20
        // is kept and not encoded again, and the raw ü becomes its UTF-8 bytes, %C3%BC.
        wire.links = {{u"Doc"_s, u"HTTPS://Example.com/a%20b/ü?q=x%20y#top"_s}};
        const Item item = *Item::fromWire(wire);
        QCOMPARE(item.links.size(), 1);
        const QUrl parsed = *webUrl(wire.links.at(0).url);
        QCOMPARE(item.links.at(0).address, u"https://example.com/a%20b/%C3%BC?q=x%20y#top"_s);
        QCOMPARE(item.links.at(0).url(), parsed);
        // The identity follows the URL's default text form, not the fully encoded address stored
        // in the link.
        QCOMPARE(item.links.at(0).identity(), parsed.toString());
    }

    // The address a link keeps is the URL parser's fully encoded text, whether
    // the text was taken as it came or parsed: the two readings never differ.
    void webAddressReadsAsTheUrlParserDoes_data()
    {
        QTest::addColumn<QString>("text");
        // No outcome is written beside the texts, since the test compares webAddress() with
        // webUrl(). A new case is therefore just one more text in the list, whether it is accepted
        // or refused.
        for (const QString &text : {u"https://example.com"_s,
                                    u"http://example.com/a/b-c_d.e~f"_s,
                                    u"https://a.b.example/x?q=1&r=two#top"_s,
                                    u"https://example.com?q"_s,
                                    u"https://example.com#frag/x?y"_s,
                                    u"https://example.com//double//slash"_s,
                                    u"https://example.com/trailing/"_s,
                                    u"https://Example.com/a"_s,
                                    u"HTTPS://example.com/a"_s,
                                    u"https://example.com:443/a"_s,
                                    u"https://example.com:/a"_s,
                                    u"https://user@example.com/a"_s,
                                    u"https://example.com/a%20b"_s,
                                    u"https://example.com/a%7e"_s,
                                    u"https://example.com/a%2f"_s,
                                    u"https://example.com/./a"_s,
                                    u"https://example.com/a/../b"_s,
                                    u"https://example.com/a/.."_s,
                                    u"https://example.com/a?"_s,
                                    u"https://example.com/a#"_s,
                                    u"https://example.com/a?#"_s,
                                    u"https://127.0.0.1/a"_s,
                                    u"https://1.2.3/a"_s,
                                    u"https://0x7f.1/a"_s,
                                    u"https://1.example/a"_s,
                                    u"https://example.1/a"_s,
                                    u"https://xn--bcher-kva.example/a"_s,
                                    u"https://xn--zz.example/a"_s,
                                    u"https://ab--cd.example/a"_s,
                                    u"https://-a.example/a"_s,
                                    u"https://a-.example/a"_s,
                                    u"https://a..example/a"_s,
                                    u"https://.example/a"_s,
                                    u"https://example./a"_s,
                                    u"https:///a"_s,
                                    u"https://"_s,
                                    u"https://[::1]/a"_s,
                                    u"https://exa mple.com"_s,
                                    u"https://example.com/a b"_s,
                                    u"https://example.com/ü"_s,
                                    u"https://bücher.example/a"_s,
                                    u"https://example.com/a|b"_s,
                                    u"https://example.com/a\\b"_s,
                                    u"https://example.com/a{b}"_s,
                                    u"https://example.com/a'b"_s,
                                    u"https://example.com/a(b)*c!d$e,f;g:h@i+j"_s,
                                    u"https://example.com/?a=b;c+d,e"_s,
                                    u"http://example.com/a#b#c"_s,
                                    u"https:example.com/a"_s,
                                    u"https:/example.com/a"_s,
                                    u"ftp://example.com/a"_s,
                                    u"mailto:robin@example.com"_s,
                                    u"javascript:alert(1)"_s,
                                    u"example.com/a"_s,
                                    u""_s,
                                    QString(63, u'a') + u".example/a"_s,
                                    QString(64, u'a') + u".example/a"_s,
                                    u"https://"_s + QString(250, u'a') + u".ex"_s}) {
            // The row name is cut to 60 characters to keep the output readable; the column still
            // holds the full text.
            QTest::newRow(qPrintable(text.left(60))) << text;
        }
        // Texts near the plain shape, drawn from a fixed seed: each is a plain
        // address with one character changed, put in or taken out.
        QRandomGenerator random(20261215);
        // The characters are ones that can change how an address is read: separators, percent
        // signs, digits, upper case, a blank and a letter outside ASCII.
        const QString alphabet = u"aZ09-._~/?#=&%:@[]!$'()*+,; \u00fcAx"_s;
        const QList<QString> bases = {u"https://a.example/p/q?x=1&y=2#f"_s,
                                      u"http://b-c.example.org/d.e/~f_g"_s, u"https://example.com"_s};
        // The three bases take turns, so each gets 200 of the 600 changed texts.
        for (int i = 0; i < 600; ++i) {
            QString text = bases.at(i % bases.size());
            // The position runs from 0 to size - 1, so it names an existing character in all three
            // cases. An insertion can go before the first character but not after the last.
            const int at = int(random.bounded(qsizetype(text.size())));
            // Drawn even when the character is then only removed. The seed gives the same texts on
            // each run as long as the order of the draws stays the same, so a new draw here
            // changes the rows after it.
            const QChar c = alphabet.at(random.bounded(alphabet.size()));
            switch (random.bounded(3)) {
            case 0:
                text[at] = c;
                break;
            case 1:
                text.insert(at, c);
                break;
            default:
                text.remove(at, 1);
                break;
            }
            // The index keeps names distinct when two draws give the same text. The text is filled
            // in last, so that a percent sign followed by a digit in it is not taken for a
            // placeholder.
            QTest::newRow(qPrintable(u"mutated %1: %2"_s.arg(i).arg(text))) << text;
        }
    }

    void webAddressReadsAsTheUrlParserDoes()
    {
        QFETCH(QString, text);
        const std::optional<QUrl> url = webUrl(text);
        const std::optional<QString> address = webAddress(text);
        // Both readings must first agree on whether this is a web address at all. Only then are
        // the texts compared, and a text both refuse passes here.
        QCOMPARE(address.has_value(), url.has_value());
        if (url)
            QCOMPARE(*address, url->toString(QUrl::FullyEncoded));
    }

    // The common case builds nothing: the link shares the text it came in.
    void plainWebAddressIsTakenAsItCame()
    {
        const QString text = u"https://docs.example.com/guide/start-here?tab=2#setup"_s;
        const std::optional<QString> address = webAddress(text);
        QVERIFY(address);
        QCOMPARE(*address, text);
        // Equal text alone would also hold for a copy. The same data pointer shows that the
        // QString shares its buffer with the input and nothing was rebuilt.
        QCOMPARE(address->constData(), text.constData());

        // A form the parser writes otherwise is parsed, not taken as it came.
        const QString upper = u"https://Docs.Example.com/guide"_s;
        // The upper-case host rules out sharing, because the result has to match what the parser
        // writes.
        QCOMPARE(webAddress(upper), std::optional(u"https://docs.example.com/guide"_s));
    }

    void dueDayDoesNotMoveWithTheTimeZone()
    {
        WireItem wire = makeWireItem(u"a"_s);
        wire.due = u"2026-03-08"_s;
        const Item item = *Item::fromWire(wire);
        // 23:30 on the 7th in New York is already the 8th in UTC and in Auckland.
        const QDateTime now = utc(u"2026-03-08T04:30:00"_s);
        // The instant stays fixed and only the zone changes, so the day it falls on moves from the
        // 7th to the 8th, while the item's due day does not move.
        QCOMPARE(WireDate::dayOf(now), QDate(2026, 3, 7));
        QVERIFY(!item.isToday(WireDate::dayOf(now)));
        {
            // The guard lives only inside this block. In Auckland the instant is 17:30 on the 8th,
            // which makes the item due today.
            const DeviceZone auckland("Pacific/Auckland");
            QCOMPARE(item.due, std::optional(QDate(2026, 3, 8)));
            QCOMPARE(WireDate::formatDay(*item.due), u"2026-03-08"_s);
            // Reading the wire text again in this zone gives the same day, so a stored copy opened
            // while travelling does not shift its due days.
            QCOMPARE(Item::fromWire(wire)->due, item.due);
            QCOMPARE(WireDate::dayOf(now), QDate(2026, 3, 8));
            QVERIFY(item.isToday(WireDate::dayOf(now)));
        }
        // After the block the day is the 7th again, which also shows that the guard put the test
        // zone back.
        QCOMPARE(WireDate::dayOf(now), QDate(2026, 3, 7));
    }

    void documentKeepsLiveItemsInOrder()
    {
        const Document doc =
            Document::fromWire(decodeRecordBytes<WireDocument>(ORVELLA_FIXTURE(u"document.json"_s)));
        QStringList ids;
        for (const Item &item : doc.items)
            ids << item.id();
        // The ids are compared as a list, so a changed order fails as well as a missing or
        // additional item.
        QCOMPARE(ids, (QStringList {u"i-42"_s, u"i-43"_s}));
        QCOMPARE(doc.rules.size(), 2);
        QCOMPARE(doc.focus, (QList<QString> {u"budget"_s, u"hiring"_s}));
        QVERIFY(doc.settings.hideDone);

        const Rule &boost = doc.rules.at(0);
        QCOMPARE(boost.id(), u"r-17"_s);
        QCOMPARE(boost.sentence, u"Prioritise items where section is waiting"_s);
        QCOMPARE(boost.reason, u"If someone is blocked on me, it is urgent"_s);
        // A rule the user wrote by hand reports no rejections it was learned from, and one that
        // has not been applied has no time for it.
        QCOMPARE(boost.learnedFrom, 0);
        QCOMPARE(boost.lastAppliedAt, std::nullopt);
        QVERIFY(!boost.isPaused());
        const Rule &learned = doc.rules.at(1);
        QVERIFY(learned.isPaused());
        QCOMPARE(learned.createdBy, Origin::Ai);
        QCOMPARE(learned.learnedFrom, 1);
        QCOMPARE(learned.applyCount, 12);
        // The half second has to survive, so the fraction in a rule's time is read just as it is
        // for items.
        QCOMPARE(learned.lastAppliedAt, std::optional(utc(u"2026-03-05T07:00:00.500"_s)));
        QCOMPARE(learned.sentence, u"Exclude items where channel is email or source contains Newsletter"_s);
    }

    void documentWithOnlyADeletedItem()
    {
        WireItem deleted = makeWireItem(u"gone"_s);
        deleted.deleted_at = u"2026-03-01T10:00:00Z"_s;
        const Document doc = WireDocumentBuilder()
                                 .item(deleted)
                                 .rule(makeWireRule(u"r"_s))
                                 .focus(u"budget"_s)
                                 .hideDone(true)
                                 .document();
        // Leaving out the last item empties the list but not the document: rules, focus and
        // settings come through unchanged.
        QVERIFY(doc.items.isEmpty());
        QCOMPARE(doc.rules.size(), 1);
        QCOMPARE(doc.focus, QList<QString> {u"budget"_s});
        QVERIFY(doc.settings.hideDone);
    }

    void ruleLearnedFrom_data()
    {
        QTest::addColumn<RuleOriginKind>("from");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("learnedFrom");
        // A manual rule with a count of 4 still yields 0, because the count has meaning only for
        // rules that came from rejections.
        QTest::newRow("manual") << RuleOriginKind::Manual << qint64(4) << qint64(0);
        QTest::newRow("rejections") << RuleOriginKind::Rejections << qint64(4) << qint64(4);
    }

    void ruleLearnedFrom()
    {
        QFETCH(RuleOriginKind, from);
        QFETCH(qint64, count);
        QFETCH(qint64, learnedFrom);
        WireRule wire = makeWireRule(u"r"_s);
        wire.origin = {.from = from, .rejection_ids = {}, .count = count};
        // Unlike an item's creation time, an unreadable time here only leaves the field empty;
        // Rule::fromWire() returns a rule, not an optional.
        wire.last_applied_at = u"last Tuesday"_s;
        const Rule rule = Rule::fromWire(wire);
        QCOMPARE(rule.learnedFrom, learnedFrom);
        QCOMPARE(rule.lastAppliedAt, std::nullopt);
    }

    void ruleSentence_data()
    {
        QTest::addColumn<QString>("action");
        // The match is given as JSON bytes, so the rows also pass through the decoder and use the
        // names found on the wire.
        QTest::addColumn<QByteArray>("match");
        QTest::addColumn<QString>("sentence");

        // With "equals", the number of values picks the wording: two give "is one of waiting,
        // note", while a single one gives "is email" in the next row.
        QTest::newRow("one of") << u"recategorize"_s
                                << QByteArray(
                                       R"({"op":"all","conditions":[)"
                                       R"({"field":"section","op":"equals","value":["waiting","note"]}]})")
                                << u"Recategorise items where section is one of waiting, note"_s;
        QTest::newRow("any") << u"exclude"_s
                             << QByteArray(R"({"op":"any","conditions":[)"
                                           R"({"field":"channel","op":"equals","value":["email"]},)"
                                           R"({"field":"source","op":"contains","value":["Board"]}]})")
                             << u"Exclude items where channel is email or source contains Board"_s;
        // "all" joins the conditions with "and" where "any" uses "or". Several values do not
        // change the wording of "contains" or "is not"; they are only listed with commas.
        QTest::newRow("all")
            << u"always_keep"_s
            << QByteArray(R"({"op":"all","conditions":[)"
                          R"({"field":"title","op":"contains","value":["invoice","receipt"]},)"
                          R"({"field":"priority","op":"not_equals","value":["low","medium"]}]})")
            << u"Always keep items where title contains invoice, receipt and priority is not low, medium"_s;
        // With no conditions the sentence stops after "where", and its trailing blank is part of
        // the expected text.
        QTest::newRow("no conditions")
            << u"boost"_s << QByteArray(R"({"op":"all","conditions":[]})") << u"Prioritise items where "_s;
        // The underscore in the field name is shown as a blank, and an empty value list leaves
        // nothing after "is ".
        QTest::newRow("due relative, no values")
            << u"exclude"_s
            << QByteArray(R"({"op":"all","conditions":[{"field":"due_relative","op":"equals","value":[]}]})")
            << u"Exclude items where due relative is "_s;
        QTest::newRow("not equals, one value")
            << u"boost"_s
            << QByteArray(
                   R"({"op":"any","conditions":[{"field":"channel","op":"not_equals","value":["teams"]}]})")
            << u"Prioritise items where channel is not teams"_s;
        // A value's own quotes and comma are shown without escaping, so this single value reads
        // like two. Ordinary string escapes are used because the text holds an escaped quote,
        // which moc misreads in a raw string.
        QTest::newRow("values as written")
            << u"exclude"_s
            << QByteArray("{\"op\":\"all\",\"conditions\":[{\"field\":\"source\",\"op\":\"contains\","
                          "\"value\":[\"\\\"Ops\\\", EMEA\"]}]}")
            << u"Exclude items where source contains \"Ops\", EMEA"_s;
    }

    void ruleSentence()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, match);
        QFETCH(QString, sentence);
        const RuleAction ruleAction = *fromRawValue<RuleAction>(action);
        const WireRuleMatch wireMatch = decodeRecordBytes<WireRuleMatch>(match);
        QCOMPARE(Rule::describe(ruleAction, wireMatch), sentence);
        // The sentence is checked once from describe() and once through fromWire(), so a rule's
        // stored text cannot drift from what describe() gives.
        QCOMPARE(Rule::fromWire(makeWireRule(u"r"_s, ruleAction, wireMatch)).sentence, sentence);
    }

    void serviceTimestamps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utcIso"); // empty: no instant

        QTest::newRow("zulu") << u"2024-05-01T10:00:00Z"_s << u"2024-05-01T10:00:00.000"_s;
        QTest::newRow("milliseconds") << u"2024-05-01T10:00:00.250Z"_s << u"2024-05-01T10:00:00.250"_s;
        QTest::newRow("one digit") << u"2024-05-01T10:00:00.5Z"_s << u"2024-05-01T10:00:00.500"_s;
        // Nine digits are accepted although the result carries only milliseconds, the finest step
        // a QDateTime holds.
        QTest::newRow("nanoseconds") << u"2024-05-01T10:00:00.123456789Z"_s << u"2024-05-01T10:00:00.123"_s;
        QTest::newRow("ahead of UTC") << u"2024-05-01T10:00:00+02:00"_s << u"2024-05-01T08:00:00.000"_s;
        // Going back to UTC adds 5:30 to 22:45, which gives 04:15 on the next day, so the date
        // changes together with the time.
        QTest::newRow("behind UTC") << u"2024-05-01T22:45:00.1-05:30"_s << u"2024-05-02T04:15:00.100"_s;
        QTest::newRow("leap day") << u"2024-02-29T00:00:00Z"_s << u"2024-02-29T00:00:00.000"_s;
        QTest::newRow("day alone") << u"2024-05-01"_s << QString();
        QTest::newRow("no zone") << u"2024-05-01T10:00:00"_s << QString();
        // The rows from here show how narrow the format is: an offset needs its colon, the T is
        // required, a dot needs digits after it, and nothing may follow the zone.
        QTest::newRow("offset without colon") << u"2024-05-01T10:00:00+0200"_s << QString();
        QTest::newRow("blank for T") << u"2024-05-01 10:00:00Z"_s << QString();
        QTest::newRow("dot without digits") << u"2024-05-01T10:00:00.Z"_s << QString();
        QTest::newRow("no such day") << u"2023-02-29T10:00:00Z"_s << QString();
        // Hour 24 is a form that general ISO readers may take as the next midnight; here it names
        // no instant.
        QTest::newRow("hour 24") << u"2024-05-01T24:00:00Z"_s << QString();
        QTest::newRow("offset 24 hours") << u"2024-05-01T10:00:00+24:00"_s << QString();
        QTest::newRow("trailing text") << u"2024-05-01T10:00:00Z trailing"_s << QString();
        // The year is in Arabic-Indic digits. They are digits to Unicode, but only 0 to 9 count in
        // a timestamp.
        QTest::newRow("other digits") << u"٢٠٢٤-05-01T10:00:00Z"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void serviceTimestamps()
    {
        QFETCH(QString, text);
        QFETCH(QString, utcIso);
        const std::optional<QDateTime> instant = WireDate::instant(text);
        if (utcIso.isEmpty()) {
            QCOMPARE(instant, std::nullopt);
            return;
        }
        QVERIFY(instant);
        // Whatever offset the text had, the result is in UTC, so timestamps can be formatted
        // without another conversion.
        QCOMPARE(instant->timeSpec(), Qt::UTC);
        QCOMPARE(instant->toString(Qt::ISODateWithMs), utcIso + u'Z');
    }

    void dueDays_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("day"); // invalid: no day
        QTest::newRow("day") << u"2026-03-14"_s << QDate(2026, 3, 14);
        QTest::newRow("leap day") << u"2024-02-29"_s << QDate(2024, 2, 29);
        QTest::newRow("no leap day") << u"2023-02-29"_s << QDate();
        QTest::newRow("month 13") << u"2024-13-01"_s << QDate();
        // Months and days need both digits; otherwise the text would not come back unchanged from
        // formatDay().
        QTest::newRow("single digits") << u"2024-5-1"_s << QDate();
        QTest::newRow("with a time") << u"2024-05-01T10:00:00Z"_s << QDate();
        QTest::newRow("empty") << QString() << QDate();
    }

    void dueDays()
    {
        QFETCH(QString, text);
        QFETCH(QDate, day);
        const std::optional<QDate> read = WireDate::parseDay(text);
        // An invalid QDate stands for "no day" on both sides, so one comparison covers the
        // accepted and the refused rows.
        QCOMPARE(read.value_or(QDate()), day);
        // For a readable day the round trip must give the same text, so saving an item does not
        // rewrite its due day.
        if (day.isValid())
            QCOMPARE(WireDate::formatDay(day), text);
    }

    void dueDayTextHasWesternDigits()
    {
        // A default-constructed QLocale is the current default, so this keeps what has to be put
        // back below.
        const QLocale previous;
        // This locale writes numbers with Arabic-Indic digits, so formatting that follows the
        // default locale would give text the service format does not allow.
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        const QString text = WireDate::formatDay(QDate(2026, 3, 14));
        // Restored before the comparison because a failing QCOMPARE returns at once and would
        // leave the Arabic default to the tests that follow.
        QLocale::setDefault(previous);
        QCOMPARE(text, u"2026-03-14"_s);
    }

    void storedCopy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // When this is false the next two columns are not looked at, so their values in those rows
        // are only fillers.
        QTest::addColumn<bool>("reads");
        QTest::addColumn<bool>("hideDone");
        QTest::addColumn<QList<QString>>("focus");

        // Holds the keys that older copies have too, without the outer braces, so that a row can
        // add focus and settings or leave them out.
        const QByteArray base =
            R"("schema_version":1,"items":[],"rejections":[],"rules":[],"suppressions":[])";
        QTest::newRow("current") << QByteArray("{" + base +
                                               R"(,"focus":["a"],"settings":{"hide_done":true}})")
                                 << true << true << QList<QString> {u"a"_s};
        // Missing keys are filled in: done items are shown and the focus list is empty. The two
        // rows after this show that each key is filled in on its own, leaving the other as stored.
        QTest::newRow("without settings and focus")
            << QByteArray("{" + base + "}") << true << false << QList<QString>();
        QTest::newRow("without focus") << QByteArray("{" + base + R"(,"settings":{"hide_done":true}})")
                                       << true << true << QList<QString>();
        QTest::newRow("without settings")
            << QByteArray("{" + base + R"(,"focus":["b"]})") << true << false << QList<QString> {u"b"_s};
        // Null is not the same as missing. The key is there with a value of the wrong type, so the
        // whole copy is refused instead of falling back to the default.
        QTest::newRow("settings null")
            << QByteArray("{" + base + R"(,"settings":null})") << false << false << QList<QString>();
        QTest::newRow("focus null") << QByteArray("{" + base + R"(,"focus":null})") << false << false
                                    << QList<QString>();
        // The default replaces the settings object as a whole; an object that is present must
        // bring its own hide_done.
        QTest::newRow("settings empty")
            << QByteArray("{" + base + R"(,"settings":{}})") << false << false << QList<QString>();
        // Only focus and settings may be missing in these rows. A copy without items is refused,
        // so it cannot pass for an empty document.
        QTest::newRow("without items")
            << QByteArray(R"({"schema_version":1,"rejections":[],"rules":[],"suppressions":[]})") << false
            << false << QList<QString>();
        QTest::newRow("array") << QByteArray("[]") << false << false << QList<QString>();
        QTest::newRow("not json") << QByteArray("{\"schema_version\":") << false << false << QList<QString>();
        QTest::newRow("empty") << QByteArray() << false << false << QList<QString>();
    }

    void storedCopy()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, reads);
        QFETCH(bool, hideDone);
        QFETCH(QList<QString>, focus);
        const std::optional<WireDocument> doc = WireCompat::decodeDocument(bytes);
        QCOMPARE(doc.has_value(), reads);
        if (doc) {
            QCOMPARE(doc->settings.hide_done, hideDone);
            QCOMPARE(doc->focus, focus);
            QCOMPARE(doc->schema_version, 1);
        }
    }

    void storedCopyOfTheSavedDocument()
    {
        const QByteArray saved = ORVELLA_FIXTURE(u"document-saved.json"_s);
        // For a copy with nothing to fill in, the tolerant reader must give exactly what the plain
        // decoder gives.
        QCOMPARE(WireCompat::decodeDocument(saved), std::optional(decodeRecordBytes<WireDocument>(saved)));
    }

    void domainValuesCompareEveryField()
    {
        const Item a = makeItem(u"a"_s);
        Item b = a;
        QCOMPARE(b, a);
        // Equal values must hash alike under the same seed, or lookups in a QHash or QSet would
        // miss them.
        QCOMPARE(qHash(b, 5), qHash(a, 5));
        b.due = QDate(2026, 3, 14);
        QVERIFY(b != a);
        b = a;
        // Added to a fresh copy of the item, so the links are the only difference and the earlier
        // due day plays no part.
        b.links.append(ItemLink {u"x"_s, QUrl(u"https://x.example"_s)});
        QVERIFY(b != a);
        QVERIFY(makeItem(u"a"_s) != makeItem(u"b"_s, u"Item a"_s));

        // Same address, different labels: one identity, two unequal links.
        const ItemLink first {u"One"_s, QUrl(u"https://x.example/p"_s)};
        const ItemLink second {u"Two"_s, QUrl(u"https://x.example/p"_s)};
        QCOMPARE(first.identity(), second.identity());
        QVERIFY(first != second);

        const Document doc = WireDocumentBuilder().items(3).rule(makeWireRule(u"r"_s)).document();
        Document other = doc;
        QCOMPARE(other, doc);
        QCOMPARE(qHash(other, 1), qHash(doc, 1));
        // A change deep inside one rule has to reach the document's comparison, while the original
        // that was copied stays as it was.
        other.rules.first().reason = u"changed"_s;
        QVERIFY(other != doc);
    }
};

ORVELLA_TEST_MAIN(TestDomainModel)
#include "tst_domainmodel.moc"

// The store endpoint calls that send or read records of the list: what each
// one puts on the wire, and how it reads what comes back.

#include "apitestfixture.h"
#include "model/wirejson.h"
#include "taskrunner.h"
#include "testenvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <variant>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Both the link handed to the client and, through toString(), the "url" expected on the wire, so
// its query has to come through unchanged.
const QUrl docs(u"https://docs.example.com/a?b=1"_s);

// Gives the keys in alphabetical order, the order in which the expected lists are written, so one
// comparison finds a missing key as well as one too many.
QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

} // namespace

class TestListCalls : public QObject
{
    Q_OBJECT

    ApiFixture m_fixture;

    // A reference to the service's own list, not a copy: what a test seeds here is what the
    // service answers from, and what a request changes can be seen here afterwards.
    StandInList &list() { return m_fixture.service->list(); }
    // Needs a request to have been made, as constLast() may not be called on an empty list; use it
    // after finish().
    RecordedRequest lastRequest() const { return m_fixture.service->requests().constLast(); }
    // Fixes the reply to one procedure. Call it before the client call that is to receive it.
    void answer(const QString &procedure, StandInReply reply)
    {
        m_fixture.service->scriptProcedure(procedure, StandInScript::respond(std::move(reply)));
    }

private Q_SLOTS:
    // Runs before each test and each data row. If it fails, Qt skips the test function, so the
    // tests can use the service and client without checking for them.
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup() { m_fixture.stop(); }

    void loadingTheList()
    {
        const QString kept = list().seedItem({{u"title"_s, u"Call the bank"_s}}).value(u"id"_s).toString();
        const QString gone = list().seedItem({{u"title"_s, u"Old"_s}}).value(u"id"_s).toString();
        // The stamp alone marks the item as deleted. It is written into the seeded record, so
        // "load" still sends the item and the client has to leave it out.
        list().findItem(gone)->insert(u"deleted_at"_s, u"2026-03-01T10:00:00Z"_s);
        list().findItem(kept)->insert(u"colour"_s, u"teal"_s); // a key the client does not model
        list().setFocus({u"hiring"_s});
        list().setVersion(41);

        const auto finished = finish(m_fixture.client->loadForSync());
        QVERIFY(finished.succeeded());
        const APIClient::LoadResult &result = *finished.value;
        QCOMPARE(lastRequest().procedure(), u"load"_s);
        QCOMPARE(lastRequest().args(), QJsonArray {false});
        QCOMPARE(result.version, 41);
        QCOMPARE(result.document.items.size(), 1);
        QCOMPARE(result.document.items.first().id(), kept);
        QCOMPARE(result.document.focus, QStringList {u"hiring"_s});

        // The saved copy is what the client understood: unknown keys are gone,
        // deleted items stay (the service's copy is kept whole), and it reads back.
        QVERIFY(!result.wire.contains("colour"));
        const auto saved = decodeRecordBytes<WireDocument>(result.wire);
        QCOMPARE(saved.items.size(), 2);
        // The saved bytes hold two items and the document one: fromWire() drops the deleted item
        // again, so a list read from the saved copy equals the one just loaded.
        QCOMPARE(Document::fromWire(saved), result.document);
    }

    // In rows with an error the version is not looked at; the zero there only fills the column.
    void loadReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("version");
        QTest::addColumn<QString>("error");

        // The setting is true so that a reply that reads can be told by a value from inside the
        // document, not just by the absence of an error.
        const QJsonObject document {{u"schema_version"_s, 1},
                                    {u"items"_s, QJsonArray {}},
                                    {u"rejections"_s, QJsonArray {}},
                                    {u"rules"_s, QJsonArray {}},
                                    {u"suppressions"_s, QJsonArray {}},
                                    {u"focus"_s, QJsonArray {}},
                                    {u"settings"_s, QJsonObject {{u"hide_done"_s, true}}}};
        const auto body = [](const QJsonObject &reply) {
            return QJsonDocument(reply).toJson(QJsonDocument::Compact);
        };
        QTest::newRow("version given")
            << body({{u"result"_s, document}, {u"version"_s, 9}}) << qint64(9) << QString();
        // A version left out and a version of null both read as 0 and are no failure.
        QTest::newRow("no version") << body({{u"result"_s, document}}) << qint64(0) << QString();
        QTest::newRow("null version")
            << body({{u"result"_s, document}, {u"version"_s, QJsonValue::Null}}) << qint64(0) << QString();
        // The error names the path to the fault: the document sits under "result" and lacks
        // "schema_version", hence "result.schema_version".
        QTest::newRow("result is no document")
            << body({{u"result"_s, QJsonObject {{u"items"_s, QJsonArray {}}}}, {u"version"_s, 3}})
            << qint64(0) << u"Unexpected response: result.schema_version"_s;
        QTest::newRow("result is a list") << body({{u"result"_s, QJsonArray {}}, {u"version"_s, 3}})
                                          << qint64(0) << u"Unexpected response: result"_s;
    }

    void loadReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(qint64, version);
        QFETCH(QString, error);
        answer(u"load"_s, StandInReply::text(200, body));
        const auto finished = finish(m_fixture.client->loadForSync());
        if (error.isEmpty()) {
            QVERIFY(finished.succeeded());
            QCOMPARE(finished.value->version, version);
            QVERIFY(finished.value->document.settings.hideDone);
        } else {
            const auto failure = finished.error<APIError>();
            QVERIFY(failure);
            QCOMPARE(failure->kind(), APIError::Kind::Decoding);
            // Only the start is compared, so the rows need not repeat the whole message.
            QVERIFY2(failure->errorDescription().startsWith(error), qPrintable(failure->errorDescription()));
        }
    }

    // The reply of "load" read straight from its bytes gives what reading the
    // envelope and then the document through Qt's document gave: the same
    // list and version, or the same error.
    void loadReplyReadsAsThroughQtsDocument_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Written as text, not built from a QJsonObject, because the rows depend on things that
        // class can't hold: the order of keys, a key given twice, and text that is not JSON.
        const QByteArray document = R"({"schema_version":1,"items":[],"rejections":[],"rules":[],)"
                                    R"("suppressions":[],"focus":["x"],"settings":{"hide_done":true}})";
        // Well-formed JSON but no valid document: the list of items holds a number where a record
        // belongs.
        const QByteArray broken = R"({"schema_version":1,"items":[5]})";
        QTest::newRow("plain") << ("{\"result\":" + document + ",\"version\":9}");
        QTest::newRow("version first") << ("{\"version\":9,\"result\":" + document + "}");
        QTest::newRow("no version") << ("{\"result\":" + document + "}");
        QTest::newRow("null version") << ("{\"result\":" + document + ",\"version\":null}");
        QTest::newRow("version a fraction") << ("{\"result\":" + document + ",\"version\":1.5}");
        QTest::newRow("version a string") << ("{\"result\":" + document + ",\"version\":\"9\"}");
        // Two faults in one reply: both ways of reading have to report the same one of them.
        QTest::newRow("faulty version and document") << ("{\"result\":" + broken + ",\"version\":[]}");
        QTest::newRow("faulty document") << ("{\"result\":" + broken + ",\"version\":2}");
        QTest::newRow("no result") << QByteArray(R"({"version":2,"other":{"a":[1]}})");
        QTest::newRow("null result") << QByteArray(R"({"result":null,"version":2})");
        // In this and the next two rows "result" stands twice. Qt's document keeps one value for a
        // key, and the direct reader has to end up with the same one, so it can't simply settle on
        // the first it meets.
        QTest::newRow("result then null") << ("{\"result\":" + document + ",\"result\":null}");
        QTest::newRow("null then result") << ("{\"result\":null,\"result\":" + document + "}");
        QTest::newRow("faulty then good") << ("{\"result\":" + broken + ",\"result\":" + document + "}");
        QTest::newRow("escaped key") << ("{\"\\u0072esult\":" + document + "}");
        QTest::newRow("a list") << ("[" + document + "]");
        QTest::newRow("not JSON") << QByteArray("<html>");
        // The faulty item comes before the stray text. Qt parses the whole body before a record is
        // decoded, so it objects to the text; a reader going through the bytes meets the item
        // first and must not report it too early.
        QTest::newRow("fault and then garbage") << ("{\"result\":" + broken + "} x");
        QTest::newRow("cut short") << ("{\"result\":" + document);
    }

    void loadReplyReadsAsThroughQtsDocument()
    {
        QFETCH(QByteArray, body);
        using Outcome = std::variant<std::pair<Document, qint64>, QString>;
        // Brings both ways of reading to one comparable form: the list with its version, or the
        // error's text. Only APIError is caught; another exception leaves the lambda and fails the
        // test.
        const auto outcomeOf = [](const auto &read) -> Outcome {
            try {
                return read();
            } catch (const APIError &error) {
                return error.errorDescription();
            }
        };
        const Outcome direct = outcomeOf([&] {
            const APIClient::LoadResult result = APIClient::readLoad(body);
            return std::pair {result.document, result.version};
        });
        // The slow way, which sets the standard: envelope, then wire document, then the client's
        // document, with a missing version read as 0.
        const Outcome throughTree = outcomeOf([&] {
            const APIClient::Envelope envelope = APIClient::readEnvelope(body);
            try {
                const WireDocument wire = WireCodec<WireDocument>::decode(envelope.result);
                return std::pair {Document::fromWire(wire), envelope.version.value_or(0)};
            } catch (const DecodingError &error) {
                // The decoder knows only the document and names paths from there. Adding "result"
                // in front gives the path within the reply, as the client's own errors do.
                throw APIError::decoding(error.within(u"result"_s).description());
            }
        });
        // When the standard is an error, the direct reader must give the same text; "(read)"
        // stands in if it read the reply after all, so the failure prints something clear.
        // Otherwise list and version must be equal, and an error on the direct side counts as a
        // difference.
        if (const auto *error = std::get_if<QString>(&throughTree))
            QCOMPARE(std::get_if<QString>(&direct) ? *std::get_if<QString>(&direct) : u"(read)"_s, *error);
        else
            QVERIFY2(direct == throughTree, "the list or its version differ");
    }

    void addingAnItem_data()
    {
        QTest::addColumn<std::optional<QString>>("note");
        QTest::addColumn<std::optional<QString>>("source");
        QTest::addColumn<std::optional<QDate>>("due");
        QTest::addColumn<QList<ItemLink>>("links");
        QTest::addColumn<QStringList>("keys");

        // The four keys sent even for a bare item. A field without a value is left out when
        // adding, whereas update() sends null for it.
        const QStringList always {u"channel"_s, u"priority"_s, u"section"_s, u"title"_s};
        QTest::newRow("bare") << std::optional<QString>() << std::optional<QString>()
                              << std::optional<QDate>() << QList<ItemLink>() << always;
        // An optional that holds an empty text is not the same as an empty optional, yet both must
        // lead to the same four keys.
        QTest::newRow("empty texts are not sent") << std::optional(QString()) << std::optional(QString())
                                                  << std::optional<QDate>() << QList<ItemLink>() << always;
        QTest::newRow("everything") << std::optional(u"Ask about fees"_s) << std::optional(u"Sam"_s)
                                    << std::optional(QDate(2026, 3, 20))
                                    << QList<ItemLink> {{u"Docs"_s, docs}}
                                    << QStringList {u"channel"_s,  u"due"_s,     u"links"_s,  u"note"_s,
                                                    u"priority"_s, u"section"_s, u"source"_s, u"title"_s};
    }

    void addingAnItem()
    {
        QFETCH(std::optional<QString>, note);
        QFETCH(std::optional<QString>, source);
        QFETCH(std::optional<QDate>, due);
        QFETCH(QList<ItemLink>, links);
        QFETCH(QStringList, keys);

        const auto finished = finish(m_fixture.client->add(u"Call the bank"_s, note, Section::Waiting, due,
                                                           source, Priority::High, links));
        QVERIFY(finished.succeeded());
        QCOMPARE(lastRequest().procedure(), u"addItem"_s);
        const QJsonObject sent = lastRequest().args().at(0).toObject();
        // The full set of keys is compared, so a field sent as null when it should be left out
        // fails here.
        QCOMPARE(sortedKeys(sent), keys);
        // The channel is not among the arguments of add(): the client fills in "self" by itself.
        QCOMPARE(sent.value(u"channel"_s).toString(), u"self"_s);
        QCOMPARE(sent.value(u"section"_s).toString(), u"waiting"_s);
        QCOMPARE(sent.value(u"priority"_s).toString(), u"high"_s);
        // A date goes out as year, month and day, without a time: QDate(2026, 3, 20) becomes
        // "2026-03-20". Rows without a date are already covered by the comparison of keys.
        if (due)
            QCOMPARE(sent.value(u"due"_s).toString(), u"2026-03-20"_s);
        if (!links.isEmpty())
            QCOMPARE(sent.value(u"links"_s).toArray(),
                     (QJsonArray {QJsonObject {{u"label"_s, u"Docs"_s}, {u"url"_s, docs.toString()}}}));
        // The id is the one the service gave the item it made.
        QVERIFY(list().item(*finished.value));
        // The check above returns from the test if the item isn't there, so the pointer is
        // followed only for an item that was found.
        QCOMPARE(list().item(*finished.value)->value(u"title"_s).toString(), u"Call the bank"_s);
    }

    // An update sends six fields each time, whatever has changed. What is empty has to be sent
    // too, or the service would keep the old value.
    void updatingAnItem_data()
    {
        QTest::addColumn<std::optional<QString>>("note");
        QTest::addColumn<std::optional<QDate>>("due");
        QTest::addColumn<QList<ItemLink>>("links");
        QTest::addColumn<QJsonObject>("expected");

        // An empty note and a missing date both become null, while an empty list of links stays an
        // array, [].
        QTest::newRow("clears what is empty")
            << std::optional(QString()) << std::optional<QDate>() << QList<ItemLink>()
            << QJsonObject {{u"title"_s, u"Renamed"_s},      {u"note"_s, QJsonValue::Null},
                            {u"source"_s, QJsonValue::Null}, {u"due"_s, QJsonValue::Null},
                            {u"priority"_s, u"low"_s},       {u"links"_s, QJsonArray {}}};
        // The source is null in this row as well, because updatingAnItem() passes std::nullopt for
        // it throughout.
        QTest::newRow("sets every field")
            << std::optional(u"Bring the form"_s) << std::optional(QDate(2026, 11, 1))
            << QList<ItemLink> {{u"Docs"_s, docs}}
            << QJsonObject {
                   {u"title"_s, u"Renamed"_s},
                   {u"note"_s, u"Bring the form"_s},
                   {u"source"_s, QJsonValue::Null},
                   {u"due"_s, u"2026-11-01"_s},
                   {u"priority"_s, u"low"_s},
                   {u"links"_s,
                    QJsonArray {QJsonObject {{u"label"_s, u"Docs"_s}, {u"url"_s, docs.toString()}}}}};
    }

    void updatingAnItem()
    {
        QFETCH(std::optional<QString>, note);
        QFETCH(std::optional<QDate>, due);
        QFETCH(QList<ItemLink>, links);
        QFETCH(QJsonObject, expected);

        // The item starts with a note and a date, so the clearing row has something to clear.
        const QString id =
            list()
                .seedItem({{u"title"_s, u"Old"_s}, {u"note"_s, u"x"_s}, {u"due"_s, u"2026-01-01"_s}})
                .value(u"id"_s)
                .toString();
        QVERIFY(
            finish(m_fixture.client->update(id, u"Renamed"_s, note, std::nullopt, due, Priority::Low, links))
                .succeeded());
        QCOMPARE(lastRequest().procedure(), u"updateItem"_s);
        // The id comes first and the changes second. The extra parentheses keep the commas inside
        // the braces from splitting the macro's arguments.
        QCOMPARE(lastRequest().args(), (QJsonArray {id, expected}));
        QCOMPARE(list().item(id)->value(u"title"_s).toString(), u"Renamed"_s);
    }

    // The two switches travel differently: done has a procedure of its own, while the flag is an
    // ordinary update of the item.
    void statusAndFlag()
    {
        const QString id = list().seedItem({{u"title"_s, u"Pay rent"_s}}).value(u"id"_s).toString();

        QVERIFY(finish(m_fixture.client->setDone(id, true)).succeeded());
        QCOMPARE(lastRequest().procedure(), u"setItemStatus"_s);
        QCOMPARE(lastRequest().args(), (QJsonArray {id, true}));
        QCOMPARE(list().item(id)->value(u"status"_s).toString(), u"done"_s);

        QVERIFY(finish(m_fixture.client->setFlagged(id, true)).succeeded());
        QCOMPARE(lastRequest().procedure(), u"updateItem"_s);
        // Just the one key is sent, unlike the six of update(): a null for the title or note would
        // clear it along with setting the flag.
        QCOMPARE(lastRequest().args(), (QJsonArray {id, QJsonObject {{u"flagged"_s, true}}}));
        QVERIFY(list().item(id)->value(u"flagged"_s).toBool());
    }

    void changeAcceptedButResultUnreadable()
    {
        // The service may have made the change, yet a reply that does not read is a failure.
        answer(u"setItemStatus"_s, StandInReply::text(204, {}));
        // No item "i-1" has been seeded, and none is needed: the reply is fixed above, with a
        // status of success but an empty body.
        const auto finished = finish(m_fixture.client->setDone(u"i-1"_s, true));
        QCOMPARE(finished.error<APIError>()->kind(), APIError::Kind::Decoding);
    }

    // Only a recategorising rule carries its target in "params"; the other actions shown here send
    // an empty object.
    void creatingARule_data()
    {
        QTest::addColumn<RuleAction>("action");
        QTest::addColumn<std::optional<Section>>("target");
        QTest::addColumn<QJsonObject>("params");

        // Without a target the client still names a section, "note", rather than leaving the key
        // out.
        QTest::newRow("recategorise without target") << RuleAction::Recategorize << std::optional<Section>()
                                                     << QJsonObject {{u"section"_s, u"note"_s}};
        QTest::newRow("recategorise to waiting")
            << RuleAction::Recategorize << std::optional(Section::Waiting)
            << QJsonObject {{u"section"_s, u"waiting"_s}};
        // A target is given here on purpose: it must not reach the wire.
        QTest::newRow("exclude ignores the target")
            << RuleAction::Exclude << std::optional(Section::Action) << QJsonObject {};
        QTest::newRow("boost") << RuleAction::Boost << std::optional<Section>() << QJsonObject {};
    }

    void creatingARule()
    {
        QFETCH(RuleAction, action);
        QFETCH(std::optional<Section>, target);
        QFETCH(QJsonObject, params);

        const auto finished = finish(m_fixture.client->createRule(action, RuleField::Source, RuleOp::Contains,
                                                                  u"newsletter"_s, target, u"Noise"_s));
        QVERIFY(finished.succeeded());
        QCOMPARE(lastRequest().procedure(), u"addRule"_s);
        const QJsonObject sent = lastRequest().args().at(0).toObject();
        QCOMPARE(sent.value(u"action"_s).toString(), rawValue(action));
        QCOMPARE(sent.value(u"params"_s).toObject(), params);
        QCOMPARE(sent.value(u"reason"_s).toString(), u"Noise"_s);
        // The single condition is wrapped twice: it sits in a list under "all", and its text is
        // itself a list of one, so "newsletter" goes out as ["newsletter"].
        QCOMPARE(sent.value(u"match"_s).toObject(),
                 (QJsonObject {{u"op"_s, u"all"_s},
                               {u"conditions"_s,
                                QJsonArray {QJsonObject {{u"field"_s, u"source"_s},
                                                         {u"op"_s, u"contains"_s},
                                                         {u"value"_s, QJsonArray {u"newsletter"_s}}}}}}));
        // A rule made by hand states its origin in full, with no rejections and a count of 0,
        // though the caller passes none of this.
        QCOMPARE(
            sent.value(u"origin"_s).toObject(),
            (QJsonObject {{u"from"_s, u"manual"_s}, {u"rejection_ids"_s, QJsonArray {}}, {u"count"_s, 0}}));
        QCOMPARE(finished.value->action, action);
        // The id comes from the service's reply, so finding the rule under it shows that the
        // returned rule is the one stored.
        QVERIFY(list().rule(finished.value->id));
    }

    // The reply is not scripted, so the setting is checked twice: as sent, and as the service's
    // list holds it afterwards.
    void settings()
    {
        QVERIFY(finish(m_fixture.client->updateSettings(true)).succeeded());
        QCOMPARE(lastRequest().args(), (QJsonArray {QJsonObject {{u"hide_done"_s, true}}}));
        QVERIFY(list().hideDone());
    }
    // Columns after "error" matter only in rows where it is empty, since loadingAProposal()
    // returns once the error has been checked.
    void loadingAProposal_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("lineIds");
        QTest::addColumn<std::optional<QString>>("createdAtRaw");
        QTest::addColumn<bool>("createdAtReads");
        QTest::addColumn<std::optional<QString>>("agent");

        // QJsonDocument takes an object or an array, so pass one of these: a bare text would go
        // through toArray() and come out as []. Other kinds of result go inside envelope().
        const auto body = [](const QJsonValue &reply) {
            return reply.isObject() ? QJsonDocument(reply.toObject()).toJson(QJsonDocument::Compact)
                                    : QJsonDocument(reply.toArray()).toJson(QJsonDocument::Compact);
        };
        const auto envelope = [&](const QJsonValue &result) {
            return body(QJsonObject {{u"result"_s, result}, {u"version"_s, 7}});
        };
        const QJsonObject item {{u"title"_s, u"Reply to Sam"_s},
                                {u"section"_s, u"action"_s},
                                {u"channel"_s, u"email"_s},
                                {u"priority"_s, u"medium"_s},
                                {u"links"_s, QJsonArray {}}};
        const QJsonObject add {{u"kind"_s, u"add"_s}, {u"item"_s, item}};
        // Used where no "result" can be had from the reply: an array, text that is not JSON, or an
        // object without that key.
        const QString notObject = u"Unexpected response: loadProposal reply was not an object"_s;
        // Used where "result" is there and not null but offers no list of deltas, even if it is no
        // object at all.
        const QString noDeltas = u"Unexpected response: proposal had no deltas array"_s;
        const std::optional<QString> none;

        // A null result is the service's way of saying that no proposal waits. It succeeds with an
        // empty optional, while a missing "result" is an error.
        QTest::newRow("nothing pending")
            << envelope(QJsonValue::Null) << QString() << QStringList() << none << false << none;
        // A proposal without lines is still a proposal, and must not be taken for none pending.
        QTest::newRow("empty update")
            << envelope(
                   QJsonObject {{u"created_at"_s, u"2026-03-14T09:00:00Z"_s}, {u"deltas"_s, QJsonArray {}}})
            << QString() << QStringList() << std::optional(u"2026-03-14T09:00:00Z"_s) << true << none;
        // A line's id is its kind and its place counted from 0, so the unknown "merge" in second
        // place becomes "merge:1". It is kept, not dropped, and the stamp with milliseconds reads
        // as well.
        QTest::newRow("unknown kind survives")
            << envelope(QJsonObject {{u"created_at"_s, u"2026-03-14T09:00:00.250Z"_s},
                                     {u"agent"_s, u"Claude"_s},
                                     {u"deltas"_s, QJsonArray {add, QJsonObject {{u"kind"_s, u"merge"_s}}}}})
            << QString() << QStringList {u"add:0"_s, u"merge:1"_s}
            << std::optional(u"2026-03-14T09:00:00.250Z"_s) << true << std::optional(u"Claude"_s);
        // Stamp and agent are lenient: a stamp that is no date stays as text without a time, and
        // an agent that is a number reads as none. Neither fails the proposal.
        QTest::newRow("unreadable stamp kept as text")
            << envelope(QJsonObject {
                   {u"created_at"_s, u"yesterday"_s}, {u"agent"_s, 5}, {u"deltas"_s, QJsonArray {}}})
            << QString() << QStringList() << std::optional(u"yesterday"_s) << false << none;
        QTest::newRow("no stamp") << envelope(QJsonObject {{u"deltas"_s, QJsonArray {add}}}) << QString()
                                  << QStringList {u"add:0"_s} << none << false << none;
        QTest::newRow("array reply") << body(QJsonArray {}) << notObject << QStringList() << none << false
                                     << none;
        QTest::newRow("no result") << body(QJsonObject {{u"version"_s, 1}}) << notObject << QStringList()
                                   << none << false << none;
        QTest::newRow("not JSON") << QByteArray("<html>") << notObject << QStringList() << none << false
                                  << none;
        QTest::newRow("result is text")
            << envelope(u"soon"_s) << noDeltas << QStringList() << none << false << none;
        QTest::newRow("result is empty")
            << envelope(QJsonObject {}) << noDeltas << QStringList() << none << false << none;
        QTest::newRow("deltas null") << envelope(QJsonObject {{u"deltas"_s, QJsonValue::Null}}) << noDeltas
                                     << QStringList() << none << false << none;
        // The first line is good and the second lacks its "item_id". The error counts from 0,
        // hence "delta 1", and the good line is not returned on its own.
        QTest::newRow("one bad line fails all")
            << envelope(
                   QJsonObject {{u"deltas"_s,
                                 QJsonArray {QJsonObject {{u"kind"_s, u"complete"_s}, {u"item_id"_s, u"a"_s}},
                                             QJsonObject {{u"kind"_s, u"complete"_s}}}}})
            << u"Unexpected response: delta 1: "_s << QStringList() << none << false << none;
        QJsonObject badItem = item;
        // Replaces the section in this copy; `item` itself is unchanged. A known kind is read
        // strictly, so a section the client doesn't know fails the proposal, whereas an unknown
        // kind is let through.
        badItem.insert(u"section"_s, u"later"_s);
        QTest::newRow("known kind with bad section")
            << envelope(QJsonObject {
                   {u"deltas"_s, QJsonArray {QJsonObject {{u"kind"_s, u"add"_s}, {u"item"_s, badItem}}}}})
            << u"Unexpected response: delta 0: "_s << QStringList() << none << false << none;
    }

    void loadingAProposal()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        QFETCH(QStringList, lineIds);
        QFETCH(std::optional<QString>, createdAtRaw);
        QFETCH(bool, createdAtReads);
        QFETCH(std::optional<QString>, agent);

        answer(u"loadProposal"_s, StandInReply::text(200, body));
        const auto finished = finish(m_fixture.client->loadProposal());
        // Sent without arguments, which is an empty array on the wire and not a missing one. This
        // is checked for failing rows as well.
        QCOMPARE(lastRequest().args(), QJsonArray {});
        if (!error.isEmpty()) {
            const auto failure = finished.error<APIError>();
            QVERIFY(failure);
            QVERIFY2(failure->errorDescription().startsWith(error), qPrintable(failure->errorDescription()));
            return;
        }
        QVERIFY(finished.succeeded());
        // Two optionals lie inside each other: the outer one says that the call succeeded, the
        // inner one whether a proposal is pending.
        const std::optional<Proposal> &proposal = *finished.value;
        // Told by the row's name, because its other columns look just like those of a proposal
        // without stamp, agent or lines. Renaming the row means changing this text too.
        if (QTest::currentDataTag() == QByteArray("nothing pending")) {
            QVERIFY(!proposal);
            return;
        }
        QVERIFY(proposal);
        QStringList ids;
        for (const ProposalDelta &line : proposal->deltas)
            ids << line.id;
        QCOMPARE(ids, lineIds);
        QCOMPARE(proposal->createdAtRaw, createdAtRaw);
        // Checks only whether the stamp was understood as a time, not which time it gave.
        QCOMPARE(proposal->createdAt.has_value(), createdAtReads);
        QCOMPARE(proposal->agent, agent);
    }

    void rawLineKeepsEveryKey()
    {
        // This "complete" line carries an "item" besides its "item_id". The raw text of the line
        // has to keep it.
        list().setProposal(
            QJsonObject {{u"deltas"_s,
                          QJsonArray {QJsonObject {{u"kind"_s, u"complete"_s},
                                                   {u"item_id"_s, u"a"_s},
                                                   {u"item"_s, QJsonObject {{u"title"_s, u"x"_s}}}}}}});
        const auto finished = finish(m_fixture.client->loadProposal());
        QVERIFY(finished.succeeded());
        // The search has no space after the colon, so it also relies on the raw line being compact
        // JSON.
        QVERIFY((*finished.value)->deltas.first().raw.contains("\"item\":{"));
    }
};

ORVELLA_TEST_MAIN(TestListCalls)
#include "tst_listcalls.moc"

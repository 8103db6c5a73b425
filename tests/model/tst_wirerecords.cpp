/*
 * Takes JSON from fixtures and inline literals through the wire records' decoder and encoder and
 * checks what survives, what is dropped and what is refused. The `_data` slots fill tables, and Qt
 * Test runs the slot of the same name once per row, which reads its cells with QFETCH. Failure
 * rows share one valid tree: edited() spoils a single place in a copy, and the decoder must then
 * throw a DecodingError with the expected kind and path. Write-back rows carry a function pointer,
 * so one table can cover records of different types.
 */
#include "builders.h"
#include "fixtures.h"
#include "model/wiredocument.h"
#include "modeltostring.h"
#include "testenvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Decodes a JSON object as record R and writes it straight back.
using WriteBack = QJsonObject (*)(const QJsonObject &);

// Each instance has the same signature, so &writeBack<WireItem> and &writeBack<WireRuleMatch> both
// fit a WriteBack column although they decode different records.
template<typename R>
QJsonObject writeBack(const QJsonObject &json)
{
    return encodeRecord(decodeRecord<R>(json));
}

// Text that does not parse comes back as an empty object and raises no error;
// recordsWriteBackWhatTheyKeep() checks for that.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Where a null hides in a tree, as a path; empty when there is none.
QString findNull(const QJsonValue &value, const QString &path = {})
{
    // An undefined value does not count as null here. A null at the root needs the "(top)" marker,
    // because its empty path would read as nothing found.
    if (value.isNull())
        return path.isEmpty() ? u"(top)"_s : path;
    if (value.isObject()) {
        const QJsonObject obj = value.toObject();
        for (auto it = obj.constBegin(); it != obj.constEnd(); ++it) {
            // The path starts out empty, so a hit begins with a dot: a null note in the first item
            // is reported as ".items[0].note". The search stops at the first null.
            if (const QString found = findNull(it.value(), path + u'.' + it.key()); !found.isEmpty())
                return found;
        }
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (const QString found = findNull(array.at(i), path + u'[' + QString::number(i) + u']');
                !found.isEmpty())
                return found;
        }
    }
    return {};
}

// The tree with the value at `path` replaced, or removed when `value` is undefined.
QJsonValue edited(const QJsonValue &tree, QStringList path, const QJsonValue &value)
{
    // The steps are used up, so the new value takes the place of this node. The list is passed by
    // value, which lets each level shorten its own copy and leave the caller's whole.
    if (path.isEmpty())
        return value;
    const QString step = path.takeFirst();
    // Under an array the step must be the decimal index of an element that exists, such as "1" for
    // the second item.
    if (tree.isArray()) {
        QJsonArray array = tree.toArray();
        const int index = step.toInt();
        array.replace(index, edited(array.at(index), path, value));
        return array;
    }
    // Works on a copy, so the caller's tree stays as it was. A key that is not there reads as
    // undefined and turns into an empty object, so a misspelt step adds a stray key and raises no
    // error here.
    QJsonObject obj = tree.toObject();
    // Removal happens in the parent, with one step left, because a key can only be taken out of
    // the object that holds it.
    if (path.isEmpty() && value.isUndefined())
        obj.remove(step);
    else
        obj.insert(step, edited(obj.value(step), path, value));
    return obj;
}

} // namespace

// Lets the test tables store these types in their cells. The macro specialises a Qt template, so
// it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(WriteBack)
Q_DECLARE_METATYPE(DecodingError::Kind)

class TestWireRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Decodes, encodes, decodes and encodes again: the first save must match the fixture, and the
    // second must change nothing more.
    void savedCopyKeepsExactlyTheRecord()
    {
        const WireDocument first = decodeRecordBytes<WireDocument>(ORVELLA_FIXTURE(u"document.json"_s));
        const QByteArray saved = encodeRecordBytes(first);

        // Every listed key that was present and not null, and nothing else.
        const QJsonObject savedJson = jsonObject(saved);
        // Checked before the whole trees are compared, so that a stray null is reported by its
        // path and not merely as two differing objects.
        QCOMPARE(findNull(savedJson), QString());
        QCOMPARE(savedJson, jsonObject(ORVELLA_FIXTURE(u"document-saved.json"_s)));

        const WireDocument second = decodeRecordBytes<WireDocument>(saved);
        QCOMPARE(second, first);
        // Equal records must hash alike under the same seed, or they would be lost as keys of a
        // QHash.
        QCOMPARE(qHash(second, 11), qHash(first, 11));
        // Compares bytes, not trees, so key order and spacing have to be repeatable too.
        QCOMPARE(encodeRecordBytes(second), saved);
    }

    // The expected values and positions mirror document.json; a change to that fixture has to be
    // matched here.
    void decodedValuesAreTheService()
    {
        const WireDocument doc = decodeRecordBytes<WireDocument>(ORVELLA_FIXTURE(u"document.json"_s));
        QCOMPARE(doc.schema_version, 3);
        // A failed QCOMPARE leaves the function, so this also guards the at(0) to at(3) calls on
        // items below.
        QCOMPARE(doc.items.size(), 4);
        const WireItem &shared = doc.items.at(0);
        QCOMPARE(shared.priority, Priority::High);
        // Compared as an optional because the field has three states: true, false and absent, the
        // last being what the second item shows.
        QCOMPARE(shared.flagged, std::optional(true));
        QCOMPARE(shared.initiated, std::nullopt);
        QCOMPARE(shared.shared, std::optional(WireSharedMark {u"Robin"_s, SharedState::Pending}));
        QCOMPARE(shared.links.size(), 2);
        const WireItem &done = doc.items.at(1);
        QCOMPARE(done.note, std::nullopt);
        QCOMPARE(done.flagged, std::nullopt);
        QCOMPARE(done.initiated, std::optional(Initiated::Auto));
        QCOMPARE(doc.items.at(2).deleted_at, std::optional(u"2026-02-10T09:00:00Z"_s));
        // Times are kept as plain text: words that are no date at all come through unchanged.
        QCOMPARE(doc.items.at(3).created_at, u"yesterday afternoon"_s);
        QCOMPARE(doc.rejections.at(0).section, std::nullopt);
        QCOMPARE(doc.rejections.at(1).id, std::nullopt);
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(doc.rules.at(0).params, (WireRuleParams {std::nullopt, std::nullopt, Priority::High}));
        QCOMPARE(doc.rules.at(1).origin.rejection_ids, QList<QString> {u"rj-1"_s});
        QCOMPARE(doc.rules.at(1).apply_count, 12);
        QCOMPARE(doc.focus, (QList<QString> {u"budget"_s, u"hiring"_s}));
        QVERIFY(doc.settings.hide_done);
    }

    // Equality has to see each change made here, and hashing has to agree with equality.
    void recordsChangedInOneFieldDiffer()
    {
        const WireItem base = makeWireItem(u"a"_s);
        WireItem withNote = base;
        withNote.note = QString();
        QVERIFY(base != withNote); // an empty note is not an absent one
        WireItem flagged = base;
        // An explicit false must stay distinct from a flag that was never given.
        flagged.flagged = false;
        QVERIFY(base != flagged);
        WireItem reordered = base;
        // The same two links in opposite order, so equality must depend on the order of the list.
        reordered.links = {{u"1"_s, u"https://a"_s}, {u"2"_s, u"https://b"_s}};
        WireItem swapped = base;
        swapped.links = {{u"2"_s, u"https://b"_s}, {u"1"_s, u"https://a"_s}};
        QVERIFY(reordered != swapped);
        // A copy equals a record built separately from the same id, so records compare by value
        // and not by identity.
        QCOMPARE(WireItem(base), makeWireItem(u"a"_s));
        QCOMPARE(qHash(base, 3), qHash(makeWireItem(u"a"_s), 3));
    }

    // Each row gives the steps to the spoiled place, what is put there, and the kind and path the
    // error must carry. The expected path can go deeper than the edited one when the fault lies
    // inside the new value.
    void documentFails_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QJsonValue>("value"); // undefined: the key is removed
        QTest::addColumn<DecodingError::Kind>("kind");
        QTest::addColumn<QString>("where");

        // Undefined must be asked for by name, since a default QJsonValue is null and would test
        // something else.
        const QJsonValue removed(QJsonValue::Undefined);
        const QJsonValue null(QJsonValue::Null);
        // Four cases are told apart: the key is absent, the key holds null, the value has the
        // wrong JSON type, or the type fits but the value is not acceptable.
        const auto missing = DecodingError::Kind::KeyNotFound;
        const auto nullValue = DecodingError::Kind::ValueNotFound;
        const auto mismatch = DecodingError::Kind::TypeMismatch;
        const auto corrupted = DecodingError::Kind::DataCorrupted;

        // Top-level keys that may not be left out; another required key of the document belongs in
        // this list too.
        for (const char *key :
             {"schema_version", "items", "rejections", "rules", "suppressions", "focus", "settings"}) {
            QTest::addRow("without %s", key) << QStringList {QString::fromLatin1(key)} << removed << missing
                                             << u"WireDocument."_s + QString::fromLatin1(key);
        }
        QTest::newRow("focus null") << QStringList {u"focus"_s} << null << nullValue
                                    << u"WireDocument.focus"_s;
        QTest::newRow("items null") << QStringList {u"items"_s} << null << nullValue
                                    << u"WireDocument.items"_s;
        // An empty object passes as settings, so the error comes one level further down, at the
        // key missing inside it.
        QTest::newRow("settings empty") << QStringList {u"settings"_s} << QJsonValue(QJsonObject()) << missing
                                        << u"WireDocument.settings.hide_done"_s;
        QTest::newRow("hide_done as text")
            << QStringList {u"settings"_s, u"hide_done"_s} << QJsonValue(u"no"_s) << mismatch
            << u"WireDocument.settings.hide_done"_s;
        // Text is not converted, even when it spells a number.
        QTest::newRow("schema version as text") << QStringList {u"schema_version"_s} << QJsonValue(u"1"_s)
                                                << mismatch << u"WireDocument.schema_version"_s;
        // 1.5 is a JSON number, so the type fits; it is refused as a value because it is not
        // whole.
        QTest::newRow("schema version with a fraction")
            << QStringList {u"schema_version"_s} << QJsonValue(1.5) << corrupted
            << u"WireDocument.schema_version"_s;
        // 1e19 is whole but lies above 9223372036854775807, the largest signed 64-bit integer.
        QTest::newRow("schema version out of range") << QStringList {u"schema_version"_s} << QJsonValue(1e19)
                                                     << corrupted << u"WireDocument.schema_version"_s;
        QTest::newRow("items an object")
            << QStringList {u"items"_s} << QJsonValue(QJsonObject()) << mismatch << u"WireDocument.items"_s;
        QTest::newRow("item section later")
            << QStringList {u"items"_s, u"1"_s, u"section"_s} << QJsonValue(u"later"_s) << corrupted
            << u"WireDocument.items[1].section"_s;
        QTest::newRow("item priority urgent")
            << QStringList {u"items"_s, u"1"_s, u"priority"_s} << QJsonValue(u"urgent"_s) << corrupted
            << u"WireDocument.items[1].priority"_s;
        // Words are matched by exact case: "open" decodes in the write-back table below, "Open"
        // does not.
        QTest::newRow("item status capitalised")
            << QStringList {u"items"_s, u"0"_s, u"status"_s} << QJsonValue(u"Open"_s) << corrupted
            << u"WireDocument.items[0].status"_s;
        // The list may be empty but not absent; the write-back rows decode an item whose links are
        // [].
        QTest::newRow("item without links") << QStringList {u"items"_s, u"0"_s, u"links"_s} << removed
                                            << missing << u"WireDocument.items[0].links"_s;
        QTest::newRow("item without created_at")
            << QStringList {u"items"_s, u"1"_s, u"created_at"_s} << removed << missing
            << u"WireDocument.items[1].created_at"_s;
        QTest::newRow("item title a number") << QStringList {u"items"_s, u"0"_s, u"title"_s} << QJsonValue(7)
                                             << mismatch << u"WireDocument.items[0].title"_s;
        // Being optional excuses an absent key or a null, not a value of the wrong type.
        QTest::newRow("optional note a number")
            << QStringList {u"items"_s, u"0"_s, u"note"_s} << QJsonValue(7) << mismatch
            << u"WireDocument.items[0].note"_s;
        QTest::newRow("flagged as text")
            << QStringList {u"items"_s, u"0"_s, u"flagged"_s} << QJsonValue(u"yes"_s) << mismatch
            << u"WireDocument.items[0].flagged"_s;
        // Five steps, mixing keys and indexes, become items[1].links[0].url in the error. The
        // second item of the fixture needs a link for this row to reach its target.
        QTest::newRow("link without url") << QStringList {u"items"_s, u"1"_s, u"links"_s, u"0"_s, u"url"_s}
                                          << removed << missing << u"WireDocument.items[1].links[0].url"_s;
        // The mark as a whole may be absent, but once it is there its own required keys must be
        // too.
        QTest::newRow("shared mark without with")
            << QStringList {u"items"_s, u"0"_s, u"shared"_s, u"with"_s} << removed << missing
            << u"WireDocument.items[0].shared.with"_s;
        QTest::newRow("rule created by a robot")
            << QStringList {u"rules"_s, u"0"_s, u"created_by"_s} << QJsonValue(u"robot"_s) << corrupted
            << u"WireDocument.rules[0].created_by"_s;
        QTest::newRow("rule without params") << QStringList {u"rules"_s, u"0"_s, u"params"_s} << removed
                                             << missing << u"WireDocument.rules[0].params"_s;
        // A lone text is not taken as a list of one.
        QTest::newRow("condition value a single text")
            << QStringList {u"rules"_s, u"0"_s, u"match"_s, u"conditions"_s, u"0"_s, u"value"_s}
            << QJsonValue(u"overdue"_s) << mismatch << u"WireDocument.rules[0].match.conditions[0].value"_s;
        QTest::newRow("condition field with a space")
            << QStringList {u"rules"_s, u"0"_s, u"match"_s, u"conditions"_s, u"0"_s, u"field"_s}
            << QJsonValue(u"due relative"_s) << corrupted
            << u"WireDocument.rules[0].match.conditions[0].field"_s;
        // Counts inside nested records follow the same whole-number rule as schema_version.
        QTest::newRow("rule origin count a fraction")
            << QStringList {u"rules"_s, u"0"_s, u"origin"_s, u"count"_s} << QJsonValue(0.5) << corrupted
            << u"WireDocument.rules[0].origin.count"_s;
        QTest::newRow("rejection without at") << QStringList {u"rejections"_s, u"0"_s, u"at"_s} << removed
                                              << missing << u"WireDocument.rejections[0].at"_s;
        QTest::newRow("rejection kind merge")
            << QStringList {u"rejections"_s, u"0"_s, u"kind"_s} << QJsonValue(u"merge"_s) << corrupted
            << u"WireDocument.rejections[0].kind"_s;
        QTest::newRow("suppression reason expired")
            << QStringList {u"suppressions"_s, u"0"_s, u"reason"_s} << QJsonValue(u"expired"_s) << corrupted
            << u"WireDocument.suppressions[0].reason"_s;
        // The whole list is replaced by ["a", 2]. Its first element decodes, so the error must
        // point at index 1, deeper than the edited path.
        QTest::newRow("focus term a number") << QStringList {u"focus"_s} << QJsonValue(QJsonArray {u"a"_s, 2})
                                             << mismatch << u"WireDocument.focus[1]"_s;
    }

    void documentFails()
    {
        QFETCH(QStringList, path);
        QFETCH(QJsonValue, value);
        QFETCH(DecodingError::Kind, kind);
        QFETCH(QString, where);

        // A small document with one of each record, every one of them valid.
        const QJsonValue valid = jsonObject(ORVELLA_FIXTURE(u"small-document.json"_s));
        // The unedited tree has to decode first, outside the try block; otherwise a fault already
        // in the fixture could pass for the one the row asks for.
        QVERIFY(!valid.toObject().isEmpty());
        (void)decodeRecord<WireDocument>(valid); // the starting point decodes

        const QJsonValue broken = edited(valid, path, value);
        try {
            const WireDocument doc = decodeRecord<WireDocument>(broken);
            QFAIL(qPrintable(u"decoded "_s + QString::fromUtf8(encodeRecordBytes(doc))));
        } catch (const DecodingError &error) {
            // The colon ends the expected path, so "WireDocument.items" is not satisfied by an
            // error about "WireDocument.items[1].section".
            QVERIFY2(error.description().startsWith(where + u": "_s), qPrintable(error.description()));
            QCOMPARE(error.kind(), kind);
        }
    }

    // "[]" is valid JSON of the wrong shape and so a type mismatch; cut-off text and no bytes at
    // all are not JSON and count as corrupted data.
    void documentFailsUnlessJsonObject_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<DecodingError::Kind>("kind");
        QTest::newRow("array") << QByteArray("[]") << DecodingError::Kind::TypeMismatch;
        QTest::newRow("not json") << QByteArray("{\"items\": [") << DecodingError::Kind::DataCorrupted;
        QTest::newRow("empty") << QByteArray() << DecodingError::Kind::DataCorrupted;
    }

    void documentFailsUnlessJsonObject()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(DecodingError::Kind, kind);
        try {
            (void)decodeRecordBytes<WireDocument>(bytes);
            QFAIL("decoded");
        } catch (const DecodingError &error) {
            QCOMPARE(error.kind(), kind);
            // These errors arise at the root, so the path is the record's name alone, with no key
            // after it.
            QVERIFY2(error.description().startsWith(u"WireDocument: "_s), qPrintable(error.description()));
        }
    }

    // Each row pairs a record type, through its writeBack instance, with an input and the exact
    // object that must come out.
    void recordsWriteBackWhatTheyKeep_data()
    {
        QTest::addColumn<WriteBack>("writeBack");
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QJsonObject>("expected");

        // An empty list is a value of its own and must be written as [], not left out.
        QTest::newRow("match without conditions")
            << &writeBack<WireRuleMatch> << object(R"({"op":"any","conditions":[]})")
            << object(R"({"op":"any","conditions":[]})");
        QTest::newRow("condition without values")
            << &writeBack<WireRuleCondition> << object(R"({"field":"title","op":"contains","value":[]})")
            << object(R"({"field":"title","op":"contains","value":[]})");
        QTest::newRow("params empty") << &writeBack<WireRuleParams> << object("{}") << object("{}");
        // Both the null and the unknown key vanish on the way; only the priority is kept.
        QTest::newRow("params with a null")
            << &writeBack<WireRuleParams> << object(R"({"section":null,"priority":"high","extra":1})")
            << object(R"({"priority":"high"})");
        // A count of 3 beside an empty id list passes through as given: the two are not checked
        // against each other.
        QTest::newRow("origin count unchecked")
            << &writeBack<WireRuleOrigin> << object(R"({"from":"manual","rejection_ids":[],"count":3})")
            << object(R"({"from":"manual","rejection_ids":[],"count":3})");
        // The count is 2^53 + 1, which a double would round to 9007199254740992, so it must stay
        // an integer all the way.
        QTest::newRow("origin count beyond doubles")
            << &writeBack<
                   WireRuleOrigin> << object(R"({"from":"rejections","rejection_ids":["x"],"count":9007199254740993})")
            << object(R"({"from":"rejections","rejection_ids":["x"],"count":9007199254740993})");
        // A number with a point is accepted when its fraction is zero: 2.0 decodes and is written
        // as 2.
        QTest::newRow("whole number written with a point")
            << &writeBack<WireRuleOrigin> << object(R"({"from":"manual","rejection_ids":[],"count":2.0})")
            << object(R"({"from":"manual","rejection_ids":[],"count":2})");
        // The adjacent raw strings join into one JSON text. The row also shows that an item needs
        // no keys beyond the nine in the expected object.
        QTest::newRow("item with null flag and extra key")
            << &writeBack<WireItem>
            << object(R"({"id":"a","title":"A","section":"action","channel":"self","priority":"low","links":[],)"
                      R"("status":"open","origin":"user","created_at":"x","flagged":null,"pinned":true})")
            << object(R"({"id":"a","title":"A","section":"action","channel":"self","priority":"low","links":[],)"
                      R"("status":"open","origin":"user","created_at":"x"})");
        QTest::newRow("rejection without id")
            << &writeBack<WireRejection> << object(R"({"at":"t","kind":"remove","item_id":"a"})")
            << object(R"({"at":"t","kind":"remove","item_id":"a"})");
        QTest::newRow("suppression without title")
            << &writeBack<WireSuppression> << object(R"({"fp":"f","reason":"rejected","created_at":"t"})")
            << object(R"({"fp":"f","reason":"rejected","created_at":"t"})");
        QTest::newRow("shared mark done claimed")
            << &writeBack<WireSharedMark> << object(R"({"with":"Robin","state":"done_claimed"})")
            << object(R"({"with":"Robin","state":"done_claimed"})");
    }

    void recordsWriteBackWhatTheyKeep()
    {
        // The fetched variable hides the template of the same name, so the call below goes to the
        // row's own function.
        QFETCH(WriteBack, writeBack);
        QFETCH(QJsonObject, json);
        QFETCH(QJsonObject, expected);
        // A mistyped input literal arrives as {}, and this stops the row unless nothing is
        // expected either, as in "params empty".
        QVERIFY(!json.isEmpty() || expected.isEmpty());
        QCOMPARE(writeBack(json), expected);
    }

    // Relies on makeWireRule() leaving the time unset. An unset optional must yield no key at all,
    // and a set one must survive the round trip with the rest of the rule.
    void ruleWithoutLastAppliedWritesNoKey()
    {
        WireRule rule = makeWireRule(u"r-1"_s);
        QVERIFY(!encodeRecord(rule).contains(u"last_applied_at"_s));
        rule.last_applied_at = u"2026-03-01T09:00:00Z"_s;
        QCOMPARE(encodeRecord(rule).value(u"last_applied_at"_s), QJsonValue(u"2026-03-01T09:00:00Z"_s));
        QCOMPARE(decodeRecord<WireRule>(encodeRecord(rule)), rule);
    }
};

ORVELLA_TEST_MAIN(TestWireRecords)
#include "tst_wirerecords.moc"

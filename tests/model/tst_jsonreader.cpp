// The reader that decodes records straight from JSON bytes must take and
// refuse exactly what Qt's parser followed by the tree decode takes and
// refuses, with the same values and the same errors. Both ways are run here
// on the same bytes: tricky texts, every record of the fuzz corpora, and
// those corpora mutated byte by byte.

#include "jsonreadercases.h"
#include "model/document.h"
#include "model/jsonreader.h"
#include "model/wirebaseline.h"
#include "model/wirecompat.h"
#include "model/wiredelta.h"
#include "model/wiredocument.h"
#include "model/wireproposal.h"
#include "testenvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

#include <functional>
#include <variant>

using namespace orvella;
using orvella::jsonreadercases::document;
using orvella::jsonreadercases::item;
using namespace Qt::StringLiterals;

namespace {

// ---- The way through Qt's document, kept as the reference ----

std::optional<QJsonValue> qtValue(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

template<typename R>
R treeDecode(const QByteArray &bytes)
{
    try {
        return WireCodec<R>::decode(wirejson::parse(bytes));
    } catch (const DecodingError &error) {
        throw error.within(wirejson::latin1(R::wireName));
    }
}

std::optional<WireDocument> treeCompat(const QByteArray &bytes)
{
    const std::optional<QJsonValue> json = qtValue(bytes);
    if (!json || !json->isObject())
        return std::nullopt;
    QJsonObject object = json->toObject();
    try {
        return decodeRecord<WireDocument>(object);
    } catch (const DecodingError &) {
    }
    if (!object.contains(u"settings"_s))
        object.insert(u"settings"_s, QJsonObject {{u"hide_done"_s, false}});
    if (!object.contains(u"focus"_s))
        object.insert(u"focus"_s, QJsonArray());
    try {
        return decodeRecord<WireDocument>(object);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

// ---- The reader ----

// A tree built through the reader's own calls, value by value.
QJsonValue treeOf(JsonReader &in)
{
    switch (in.peek()) {
    case JsonReader::Kind::Object: {
        QJsonObject object;
        JsonReader::RawString key;
        for (bool more = in.beginObject(key); more; more = in.nextMember(key))
            object.insert(JsonReader::text(key), treeOf(in));
        return object;
    }
    case JsonReader::Kind::Array: {
        QJsonArray array;
        for (bool more = in.beginArray(); more; more = in.nextElement())
            array.append(treeOf(in));
        return array;
    }
    case JsonReader::Kind::String:
        return in.readString();
    case JsonReader::Kind::Number: {
        const JsonReader::Number number = in.readNumber();
        return number.isInteger ? QJsonValue(number.integer) : QJsonValue(number.real);
    }
    case JsonReader::Kind::True:
    case JsonReader::Kind::False:
        return in.readBoolean();
    case JsonReader::Kind::Null:
        in.readNull();
        return QJsonValue(QJsonValue::Null);
    }
    return {};
}

std::optional<QJsonValue> readerValue(const QByteArray &bytes)
{
    JsonReader in(bytes);
    try {
        in.beginDocument();
        QJsonValue value = treeOf(in);
        in.endDocument();
        return value;
    } catch (const JsonReader::SyntaxError &) {
        return std::nullopt;
    }
}

// What a decode gave: the record, or its error's kind and words.
template<typename R>
using Outcome = std::variant<R, std::pair<DecodingError::Kind, QString>>;

template<typename R>
Outcome<R> outcomeOf(const std::function<R()> &decode)
{
    try {
        return decode();
    } catch (const DecodingError &error) {
        return std::pair {error.kind(), error.description()};
    }
}

template<typename R>
QString describe(const Outcome<R> &outcome)
{
    if (const auto *failure = std::get_if<1>(&outcome))
        return u"error %1: %2"_s.arg(int(failure->first)).arg(failure->second);
    return u"a record"_s;
}

QString describe(const std::optional<QJsonValue> &value)
{
    if (!value)
        return u"refused"_s;
    const QJsonDocument document =
        value->isObject() ? QJsonDocument(value->toObject()) : QJsonDocument(value->toArray());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

// The reader's verdict on the text as plain JSON equals Qt's; empty when so.
QString compareJson(const QByteArray &bytes)
{
    // Compared as the texts Qt writes of them: QJsonValue's == also compares
    // how each string is kept (a leading U+FEFF kept in the UTF-8 bytes but
    // dropped on reading), which no reader of the values can see.
    const QString expected = describe(qtValue(bytes));
    const QString actual = describe(readerValue(bytes));
    if (expected == actual)
        return {};
    return u"Qt: %1\nreader: %2"_s.arg(expected, actual);
}

template<typename R>
QString compareRecord(const QByteArray &bytes)
{
    const Outcome<R> expected = outcomeOf<R>([&] { return treeDecode<R>(bytes); });
    const Outcome<R> actual = outcomeOf<R>([&] { return decodeRecordBytes<R>(bytes); });
    if (expected == actual)
        return {};
    return u"%1: tree %2, reader %3"_s.arg(wirejson::latin1(R::wireName), describe(expected),
                                           describe(actual));
}

QString compareCompat(const QByteArray &bytes)
{
    if (treeCompat(bytes) == WireCompat::decodeDocument(bytes))
        return {};
    return u"older copies: the two readings differ"_s;
}

// Whether the start-up reading kept what the full one read: every key but the
// records it only checks, and their number; its items as the full reading's
// become the domain model's.
bool keptTheSame(const WireDocument &full, const WireBaseline &light)
{
    return full.schema_version == light.schema_version &&
        Document::fromWire(full).items == light.items.items &&
        full.rules == light.rules && full.focus == light.focus && full.settings == light.settings &&
        full.rejections.size() == light.rejections.count &&
        full.suppressions.size() == light.suppressions.count;
}

// The start-up reading of a stored list against the full reading: the same
// texts taken, the same fault told in the same words, the same keys kept;
// and so for stored copies of older versions.
QString compareBaseline(const QByteArray &bytes)
{
    const Outcome<WireDocument> full =
        outcomeOf<WireDocument>([&] { return decodeRecordBytes<WireDocument>(bytes); });
    const Outcome<WireBaseline> light =
        outcomeOf<WireBaseline>([&] { return decodeRecordBytes<WireBaseline>(bytes); });
    if (full.index() != light.index() || (full.index() == 1 && std::get<1>(full) != std::get<1>(light)))
        return u"baseline: full reading %1, start-up reading %2"_s.arg(describe(full), describe(light));
    if (full.index() == 0 && !keptTheSame(std::get<0>(full), std::get<0>(light)))
        return u"baseline: the start-up reading kept other values"_s;
    const std::optional<WireDocument> older = WireCompat::decodeDocument(bytes);
    const std::optional<WireBaseline> olderLight = WireCompat::decodeBaseline(bytes);
    if (older.has_value() != olderLight.has_value() || (older && !keptTheSame(*older, *olderLight)))
        return u"baseline: older copies read differently at start-up"_s;
    return {};
}

// Every comparison the bytes allow; the first difference, or empty.
QString compareAll(const QByteArray &bytes)
{
    for (const QString &difference :
         {compareJson(bytes), compareRecord<WireDocument>(bytes), compareRecord<WireItem>(bytes),
          compareRecord<WireRule>(bytes), compareRecord<WireRejection>(bytes),
          compareRecord<WireDelta>(bytes), compareRecord<WireProposal>(bytes), compareCompat(bytes),
          compareBaseline(bytes)}) {
        if (!difference.isEmpty())
            return difference;
    }
    return {};
}

QStringList corpusFiles()
{
    QStringList files;
    QDirIterator it(QStringLiteral(ORVELLA_FUZZ_CORPUS), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

class TestJsonReader : public QObject
{
    Q_OBJECT

private slots:
    // Plain JSON, the reader against Qt's parser: the same texts taken, the
    // same values read from them.
    void sameJsonAsQt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        for (const auto &[name, bytes] : jsonreadercases::plainJson())
            QTest::newRow(qPrintable(name)) << bytes;
    }

    void sameJsonAsQt()
    {
        QFETCH(QByteArray, bytes);
        const QString difference = compareJson(bytes);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Records, the reader against the tree decode: the same record, or the
    // same kind of error in the same words.
    void sameRecordsAsTreeDecode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        for (const auto &[name, bytes] : jsonreadercases::records())
            QTest::newRow(qPrintable(name)) << bytes;
    }

    void sameRecordsAsTreeDecode()
    {
        QFETCH(QByteArray, bytes);
        const QString difference = compareAll(bytes);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Members picked out of an object by key: each value's bytes as they
    // stand, the last of a repeated key, a key written with escapes taken by
    // its text, nothing of a nested object's members, and the reader past the
    // object either way.
    void takesMemberBytes_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("isObject");
        QTest::addColumn<QByteArray>("title"); // empty: no such member
        QTest::addColumn<QByteArray>("note");

        QTest::newRow("plain") << R"({"title":"Call Ann","note":null})"_ba << true << R"("Call Ann")"_ba
                               << "null"_ba;
        QTest::newRow("spaced") << "{ \"note\" :\n [1, {\"a\" : 2}] ,\"title\":\"x\" }"_ba << true
                                << R"("x")"_ba << R"([1, {"a" : 2}])"_ba;
        QTest::newRow("repeated key, last wins")
            << R"({"title":"first","note":1,"title":{"x":"y"}})"_ba << true << R"({"x":"y"})"_ba << "1"_ba;
        QTest::newRow("escaped key") << R"({"\u0074itle":"b","n\u006fte":"c"})"_ba << true << R"("b")"_ba
                                     << R"("c")"_ba;
        QTest::newRow("nested member not taken") << R"({"item":{"title":"inner","note":"n"}})"_ba << true
                                                 << QByteArray() << QByteArray();
        QTest::newRow("lookalike keys") << R"({"Title":"a","title ":"b","notes":"c"})"_ba << true << QByteArray()
                                        << QByteArray();
        QTest::newRow("empty object") << "{}"_ba << true << QByteArray() << QByteArray();
        QTest::newRow("array") << R"(["title","x"])"_ba << false << QByteArray() << QByteArray();
        QTest::newRow("string") << R"("title")"_ba << false << QByteArray() << QByteArray();
    }

    void takesMemberBytes()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, isObject);
        QFETCH(QByteArray, title);
        QFETCH(QByteArray, note);
        const auto bytesOf = [](const std::optional<QByteArrayView> &member) {
            return member ? member->toByteArray() : QByteArray();
        };
        // In an array, with an element after it, to see where the reader stops.
        const QByteArray document = '[' + value + ",7]";

        JsonReader in(document);
        in.beginDocument();
        QVERIFY(in.beginArray());
        const QByteArrayView keys[] = {"title", "note"};
        std::optional<QByteArrayView> members[2];
        QCOMPARE(in.takeMemberBytes(keys, members), isObject);
        QCOMPARE(bytesOf(members[0]), title);
        QCOMPARE(bytesOf(members[1]), note);
        QVERIFY(in.nextElement());
        QCOMPARE(in.readNumber().integer, 7);

        JsonReader one(document);
        one.beginDocument();
        QVERIFY(one.beginArray());
        QCOMPARE(bytesOf(one.takeMemberBytes("note")), note);
        QVERIFY(one.nextElement());
        QCOMPARE(one.readNumber().integer, 7);
    }

    // A lone value read as a string: the text Qt's parser reads from it,
    // nothing for any other kind of value, and a mark that opens it kept
    // only when asked.
    void readsLoneString_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("keepMark");
        QTest::addColumn<bool>("isString");

        QTest::newRow("ascii") << "\"Call Ann\""_ba << false << true;
        QTest::newRow("empty") << "\"\""_ba << false << true;
        QTest::newRow("escapes") << "\"a\\\"b\\\\c\\/\\n\\t\\u00e9\\ud83d\\ude00\""_ba << false << true;
        QTest::newRow("utf-8") << "\"caf\xc3\xa9 \xf0\x9f\x98\x80\""_ba << false << true;
        QTest::newRow("utf-8 and escapes") << "\"\xc3\xa9\\u0041\\n\""_ba << false << true;
        QTest::newRow("opening mark dropped") << "\"\xef\xbb\xbfx\""_ba << false << true;
        QTest::newRow("opening mark kept") << "\"\xef\xbb\xbfx\""_ba << true << true;
        QTest::newRow("escaped mark kept") << "\"\xef\xbb\xbf\\u0041\""_ba << true << true;
        QTest::newRow("number") << "12"_ba << false << false;
        QTest::newRow("null") << "null"_ba << false << false;
        QTest::newRow("object") << "{\"a\":\"b\"}"_ba << false << false;
        QTest::newRow("array of a string") << "[\"s\"]"_ba << false << false;
    }

    void readsLoneString()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, keepMark);
        QFETCH(bool, isString);
        const auto mark = keepMark ? JsonReader::LeadingMark::Kept : JsonReader::LeadingMark::Dropped;
        const std::optional<QString> text = JsonReader::readLoneString(value, mark);
        QCOMPARE(text.has_value(), isString);
        if (!isString)
            return;
        const QJsonArray qt = QJsonDocument::fromJson('[' + value + ']').array();
        QCOMPARE(qt.size(), 1);
        QString expected = qt.first().toString();
        // Where Qt's parser drops a mark that opens the string, a kept one stays.
        if (keepMark && value.startsWith("\"\xef\xbb\xbf") && !expected.startsWith(QChar(0xFEFF)))
            expected.prepend(QChar(0xFEFF));
        QCOMPARE(*text, expected);
    }

    // Bytes that are not one whole value are refused, not read past their end.
    void refusesBrokenLoneString_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("unclosed") << "\"abc"_ba;
        QTest::newRow("cut in an escape") << "\"ab\\"_ba;
        QTest::newRow("cut in a unicode escape") << "\"\\u00"_ba;
        QTest::newRow("cut in a sequence") << "\"\xc3"_ba;
        QTest::newRow("more after it") << "\"a\" \"b\""_ba;
    }

    void refusesBrokenLoneString()
    {
        QFETCH(QByteArray, value);
        QVERIFY_THROWS_EXCEPTION(JsonReader::SyntaxError,
                                 (void)JsonReader::readLoneString(value, JsonReader::LeadingMark::Kept));
    }

    // The tables above must not all agree by accident: some rows read and
    // some fail, in different ways.
    void tablesTellOutcomesApart()
    {
        QVERIFY(decodeRecordBytes<WireItem>(item()).title == u"Call Ann"_s);
        QCOMPARE(decodeRecordBytes<WireItem>(item({}, R"(,"note":null)")).note, std::nullopt);
        QCOMPARE(decodeRecordBytes<WireItem>(item({}, R"(,"\u0074itle":"Other")")).title, u"Other"_s);
        try {
            (void)decodeRecordBytes<WireItem>(item(R"("flagged":1,)", R"(,"id":2)"));
            QFAIL("a wrong id was read");
        } catch (const DecodingError &error) {
            QCOMPARE(error.kind(), DecodingError::Kind::TypeMismatch);
            QCOMPARE(error.description(), u"WireItem.id: expected a string, found a number"_s);
        }
        try {
            (void)decodeRecordBytes<WireItem>(item({}, R"(,"title":5)") + " x");
            QFAIL("trailing garbage was read");
        } catch (const DecodingError &error) {
            QCOMPARE(error.kind(), DecodingError::Kind::DataCorrupted);
            QVERIFY(error.description().startsWith(u"WireItem: not valid JSON at offset"_s));
        }
        QVERIFY(WireCompat::decodeDocument(document({}).replace(R"("focus":["a"],)", "")));
        QVERIFY(!WireCompat::decodeDocument(document({}).replace(R"({"hide_done":false})", "null")));
        // Records only checked at start-up are checked all the same.
        for (const char *key : {R"("rejections":[])", R"("suppressions":[])"}) {
            const QByteArray broken =
                document({}).replace(key, QByteArray(key).replace("[]", R"([{"id":"r"}])"));
            QVERIFY(WireCompat::decodeBaseline(document({})));
            QVERIFY(!WireCompat::decodeBaseline(broken));
            QCOMPARE(compareBaseline(broken), QString());
        }
    }

    // Start-up makes the list's items as it reads them: the items the full
    // reading would turn into the list's, in order, and an item's fault told
    // at its place, in the same words, even when the text after it is not JSON.
    void startUpReadsItemsStraightIntoTheList()
    {
        const QByteArray kept = item().replace(R"("id":"i1")", R"("id":"a")");
        const QByteArray deleted =
            item({}, R"(,"deleted_at":"2025-06-02T09:00:00Z")").replace(R"("id":"i1")", R"("id":"d")");
        const QByteArray noTime = item({}, R"(,"created_at":"x")").replace(R"("id":"i1")", R"("id":"t")");
        const QByteArray last = item().replace(R"("id":"i1")", R"("id":"z")");
        const QByteArray list = document(kept + "," + deleted + "," + noTime + "," + last);
        const WireBaseline light = decodeRecordBytes<WireBaseline>(list);
        QStringList ids;
        for (const Item &each : light.items.items)
            ids.append(each.id());
        QCOMPARE(ids, (QStringList {u"a"_s, u"z"_s}));
        QCOMPARE(compareBaseline(list), QString());

        const QByteArray wrongPriority = item().replace(R"("priority":"high")", R"("priority":"urgent")");
        const QByteArray broken = document(kept + "," + wrongPriority + "," + last);
        try {
            (void)decodeRecordBytes<WireBaseline>(broken);
            QFAIL("a wrong priority was read");
        } catch (const DecodingError &error) {
            QVERIFY2(error.description().startsWith(u"WireDocument.items[1].priority: "_s),
                     qPrintable(error.description()));
        }
        QCOMPARE(compareBaseline(broken), QString());
        QCOMPARE(compareBaseline(document(kept + "," + last + ",{")), QString());
        QCOMPARE(compareBaseline(broken.chopped(3)), QString());
    }

    // Start-up keeps once the texts that items repeat word for word, who an
    // item came from, a link's label, whom it is shared with, and the items
    // share them; an item changed later changes its own copy alone.
    void startUpKeepsRepeatedTextsOnce()
    {
        const QByteArray first = item().replace(R"("id":"i1")", R"("id":"a")");
        const QByteArray second = item().replace(R"("id":"i1")", R"("id":"b")");
        const QByteArray other = item()
                                     .replace(R"("id":"i1")", R"("id":"c")")
                                     .replace(R"("source":"mail")", R"("source":"call")")
                                     .replace(R"("label":"Doc")", R"("label":"Spec")");
        const QByteArray list = document(first + "," + second + "," + other);
        const WireBaseline light = decodeRecordBytes<WireBaseline>(list);
        const ItemList &items = light.items.items;
        QCOMPARE(items.size(), 3);
        const Item &a = items.at(0);
        const Item &b = items.at(1);
        const Item &c = items.at(2);
        QVERIFY(a.source->isSharedWith(*b.source));
        QVERIFY(a.links.constFirst().label.isSharedWith(b.links.constFirst().label));
        QVERIFY(a.shared->with.isSharedWith(b.shared->with));
        QVERIFY(a.shared->with.isSharedWith(c.shared->with));
        QCOMPARE(*c.source, u"call"_s);
        QCOMPARE(c.links.constFirst().label, u"Spec"_s);
        QCOMPARE(compareBaseline(list), QString());

        ItemList changed = items;
        changed[0].links[0].label.append(u" (old)"_s);
        changed[1].source->append(u" merge"_s);
        QCOMPARE(changed.at(0).links.constFirst().label, u"Doc (old)"_s);
        QCOMPARE(changed.at(1).links.constFirst().label, u"Doc"_s);
        QCOMPARE(*changed.at(0).source, u"mail"_s);
        QCOMPARE(*changed.at(1).source, u"mail merge"_s);
        QCOMPARE(items.at(0).links.constFirst().label, u"Doc"_s);
        QCOMPARE(*items.at(1).source, u"mail"_s);
    }

    // Every file of the fuzz corpora, read both ways.
    void sameOverTheFuzzCorpora()
    {
        const QStringList files = corpusFiles();
        QVERIFY2(files.size() > 100, "the fuzz corpora are missing");
        for (const QString &path : files) {
            const QString difference = compareAll(readFile(path));
            QVERIFY2(difference.isEmpty(), qPrintable(path + u": "_s + difference));
        }
    }

    // The corpora with bytes changed, cut or inserted where JSON is most
    // easily misread.
    void sameOverMutatedCorpora()
    {
        static constexpr char interesting[] = {'"', '\\', '{',    '}',    '[',    ']',    ',',
                                               ':', '0',  '-',    'e',    '.',    'u',    'n',
                                               ' ', '\0', '\x80', '\xC3', '\xED', '\xF4', '\xEF'};
        QRandomGenerator random(20261215);
        int differences = 0;
        for (const QString &path : corpusFiles()) {
            const QByteArray original = readFile(path);
            if (original.isEmpty())
                continue;
            for (int round = 0; round < 24; ++round) {
                QByteArray bytes = original;
                const qsizetype at = random.bounded(qint64(bytes.size()));
                const char byte = interesting[random.bounded(int(sizeof interesting))];
                switch (round % 3) {
                case 0:
                    bytes[at] = byte;
                    break;
                case 1:
                    bytes.insert(at, byte);
                    break;
                default:
                    bytes.truncate(at);
                    break;
                }
                const QString difference = compareAll(bytes);
                if (!difference.isEmpty() && ++differences <= 5)
                    qWarning().noquote() << path << round << bytes.toPercentEncoding() << difference;
            }
        }
        QCOMPARE(differences, 0);
    }
};

ORVELLA_TEST_MAIN(TestJsonReader)
#include "tst_jsonreader.moc"

/*
 * Checks the JSON writer by encoding values and setting the result against Qt's compact output,
 * against what the record decoder reads back, or both. Byte comparison is used where both sides
 * put keys in the same order; elsewhere the parsed objects or decoded records are compared. The
 * string and byte order mark tests take their rows from a matching data function, while the others
 * build their values in place. Every test makes its own writers, so no state passes between them.
 */
#include "builders.h"
#include "model/jsonwriter.h"
#include "model/wiredocument.h"
#include "testenvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// QJsonObject keeps its keys sorted, so these bytes can only match a writer that emits its keys in
// that order.
QByteArray qtBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// Lets a whole document travel as a test table column. The macro specialises a Qt template, so it
// must stay outside any namespace.
Q_DECLARE_METATYPE(orvella::WireDocument)

// The saved copy of the list is written by our own writer; what it writes must
// read back exactly as what Qt's writer would have written.
class TestJsonWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stringsAsQtWritesThem_data()
    {
        QTest::addColumn<QString>("text");

        QTest::newRow("plain") << u"Call Ann about the budget"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("quote and backslash") << u"say \"hi\" \\ bye"_s;
        QTest::newRow("named controls") << u"a\bb\fc\nd\re\tf"_s;
        // JSON requires escapes only below U+0020, so the byte comparison holds U+007F to whatever
        // form Qt gives it.
        QTest::newRow("other controls") << QString(u"\u0001\u001f\u007f end"_s);
        // With the NUL first, a writer that stopped at a terminator would lose the rest of the
        // text.
        QTest::newRow("nul") << QString(QChar(u'\0')) + u"after"_s;
        QTest::newRow("two-byte") << u"Chloé Sørensen"_s;
        QTest::newRow("three-byte") << u"€ — “quoted” \u2028 line separator"_s;
        QTest::newRow("surrogate pair") << u"party 🎉 time"_s;
        // A QString may hold an unpaired surrogate, which UTF-8 cannot encode. It must still read
        // back as the same code unit, so putting a replacement character in its place would fail
        // here.
        QTest::newRow("lone high surrogate") << QString(QChar(0xd83d)) + u"x"_s;
        QTest::newRow("lone low surrogate") << u"x"_s + QChar(0xdc00);
        QTest::newRow("high surrogate at the end") << u"x"_s + QChar(0xd800);
        // Only the first unit is alone: 0xd801 and 0xdc00 form a pair, U+10400, which must not be
        // broken up by the unit before it.
        QTest::newRow("two high surrogates") << QString(QChar(0xd800)) + QChar(0xd801) + QChar(0xdc00);
    }

    void stringsAsQtWritesThem()
    {
        QFETCH(QString, text);

        // The keys of a link are in Qt's (sorted) order, so the bytes must agree too.
        const WireLink link {.label = text, .url = text};
        const QByteArray bytes = encodeRecordBytes(link);
        QCOMPARE(bytes, qtBytes(encodeRecord(link)));
        const WireLink read = decodeRecordBytes<WireLink>(bytes);
        QCOMPARE(read.label, text);
        QCOMPARE(read.url, text);
    }

    // Qt's reader drops a raw U+FEFF that opens a string: the saved copy of
    // the list must still read back exactly as it was.
    void byteOrderMarkReadsBack_data()
    {
        QTest::addColumn<WireDocument>("document");

        const QString mark(QChar(0xfeff));
        QTest::newRow("item id") << WireDocumentBuilder().item(makeWireItem(mark + u"i-1"_s, u"T"_s)).wire();
        QTest::newRow("title")
            << WireDocumentBuilder().item(makeWireItem(u"i-1"_s, mark + u"Call Ada"_s)).wire();
        QTest::newRow("focus term") << WireDocumentBuilder().focus(mark + u"q3"_s).wire();
        QTest::newRow("the mark alone") << WireDocumentBuilder().focus(mark).wire();
        QTest::newRow("mark inside") << WireDocumentBuilder().focus(u"q"_s + mark + u"3"_s).wire();
    }

    void byteOrderMarkReadsBack()
    {
        QFETCH(WireDocument, document);
        const QByteArray bytes = encodeRecordBytes(document);
        // These three bytes are U+FEFF in UTF-8. No raw one may appear even in the middle of a
        // string, where Qt would not drop it.
        QVERIFY(!bytes.contains("\xef\xbb\xbf"));
        QCOMPARE(decodeRecordBytes<WireDocument>(bytes), document);
        // Values Qt writes on our writer's behalf, and request bodies, keep it too.
        const QJsonObject object = encodeRecord(document);
        QCOMPARE(decodeRecordBytes<WireDocument>(wirejson::write(object)), document);
        JsonWriter out;
        out.json(object);
        QCOMPARE(decodeRecordBytes<WireDocument>(out.take()), document);
    }

    void latin1Text()
    {
        static constexpr char text[] = "base64+/= \"q\" \\ caf\xe9 \x01";
        // The byte 0xe9 is one character in Latin-1 but two bytes in UTF-8, so copying the input
        // through unchanged would fail.
        const QByteArray latin1(text, sizeof text - 1);
        JsonWriter out;
        out.beginObject();
        out.key(QLatin1StringView("k"));
        out.string(QLatin1StringView(latin1));
        out.endObject();
        QCOMPARE(out.take(), qtBytes(QJsonObject {{u"k"_s, QString::fromLatin1(latin1)}}));
    }

    void base64AsQtWritesIt()
    {
        QByteArray data;
        // Sizes 0 to 7 meet each remainder by three, and so each padding: one byte left over ends
        // in two equals signs, two bytes in one, none in no padding.
        for (int size = 0; size <= 7; ++size) {
            JsonWriter out;
            out.beginArray();
            out.element();
            out.base64String(data);
            out.endArray();
            QCOMPARE(out.take(), "[\"" + data.toBase64() + "\"]");
            data.append(char(0xf0 + size * 3));
        }
        // Eight bytes remain from the loop above, so 100008 are encoded, giving 133344 characters
        // without padding.
        for (int i = 0; i < 100000; ++i)
            data.append(char(i * 7919 % 251));
        JsonWriter out;
        out.beginArray();
        out.element();
        out.base64String(data);
        out.endArray();
        const QByteArray written = out.take();
        QCOMPARE(written, "[\"" + data.toBase64() + "\"]");
        // The writer starts afresh after take().
        QVERIFY(out.take().isEmpty());
        out.beginObject();
        out.endObject();
        QCOMPARE(out.take(), QByteArray("{}"));
    }

    void numbersAndNesting()
    {
        // The two limits lie where a double no longer holds every integer, and the smallest has no
        // positive counterpart in 64 bits, so negating it before writing digits would overflow.
        for (const qint64 count : {std::numeric_limits<qint64>::min(), qint64(-1), qint64(0),
                                   std::numeric_limits<qint64>::max()}) {
            const WireRuleOrigin origin {
                .from = RuleOriginKind::Rejections, .rejection_ids = {u"a"_s, u"b"_s}, .count = count};
            const QByteArray bytes = encodeRecordBytes(origin);
            // Compared as parsed objects, so the order of the keys does not matter.
            QCOMPARE(QJsonDocument::fromJson(bytes).object(), encodeRecord(origin));
            QCOMPARE(decodeRecordBytes<WireRuleOrigin>(bytes), origin);
        }

        // Values without a writer of their own go through Qt's.
        const QJsonArray mixed {1.5, QJsonValue(), QJsonObject {{u"b"_s, true}, {u"a"_s, QJsonArray {}}},
                                -0.25};
        JsonWriter out;
        out.beginArray();
        // Each value is announced by element() first, whether Qt's writer or this one supplies it.
        // The whole should read [1.5,null,{"a":[],"b":true},-0.25,{}].
        for (const QJsonValue &value : mixed) {
            out.element();
            out.json(value);
        }
        out.element();
        out.beginObject();
        out.endObject();
        out.endArray();
        QJsonArray expected = mixed;
        expected.append(QJsonObject {});
        QCOMPARE(out.take(), QJsonDocument(expected).toJson(QJsonDocument::Compact));
    }
};

ORVELLA_TEST_MAIN(TestJsonWriter)
#include "tst_jsonwriter.moc"

/*
 * Checks the conversion between enumerations and the texts that stand for them in JSON. Listed
 * cases must survive the way to text and back, some vocabularies are compared word for word, and a
 * value that does not fit must throw a DecodingError of the right kind. Tables can mix
 * enumerations because their rows hold pointers to template functions, one instance for each type,
 * that share a signature.
 */
#include "model/wireenums.h"
#include "testenvironment.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QSet>

using namespace orvella;
using namespace Qt::StringLiterals;

namespace {

// Reads a text as enumeration E and writes it back; empty when it does not read.
using RoundTrip = QString (*)(const QString &);
using Decode = void (*)(const QJsonValue &);

template<WireEnum E>
QString roundTrip(const QString &text)
{
    // A text that is not one of E's makes the decoding throw a DecodingError, which is not caught
    // here.
    return rawValue(decodeWireEnum<E>(QJsonValue(text)));
}

// Drops the decoded value, so that the decoders of all enumerations have the same type and fit one
// table column. It is meant for input where only the error matters.
template<WireEnum E>
void decodeOnly(const QJsonValue &json)
{
    decodeWireEnum<E>(json);
}

// The rows come from allCases(), so a case added there is tested without a change here. The tag
// carries the enumeration's name because two enumerations may share a text.
template<WireEnum E>
void addRoundTripRows()
{
    for (const E value : allCases<E>()) {
        const QString text = rawValue(value);
        QTest::addRow("%s/%s", qPrintable(wireEnumName<E>()), qPrintable(text)) << &roundTrip<E> << text;
    }
}

// Compares each value's hash with that of an equal value obtained through its text, under the same
// seed. Equal values with different hashes would get lost in a QSet or QHash. The optional is
// dereferenced unchecked, so each case's own text has to read back.
template<WireEnum E>
bool casesAreDistinctAndHashAgrees()
{
    QSet<E> seen;
    for (const E value : allCases<E>()) {
        if (seen.contains(value) || qHash(value, 7) != qHash(*fromRawValue<E>(rawValue(value)), 7))
            return false;
        seen.insert(value);
    }
    return seen.size() == qsizetype(allCases<E>().size());
}

} // namespace

// Test table columns hold their values as QVariant, which needs these types known to Qt's
// meta-type system. The macro specialises a Qt template and so must stand outside the anonymous
// namespace.
Q_DECLARE_METATYPE(RoundTrip)
Q_DECLARE_METATYPE(Decode)
Q_DECLARE_METATYPE(DecodingError::Kind)

class TestWireEnums : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyCaseRoundTrips_data()
    {
        QTest::addColumn<RoundTrip>("roundTrip");
        QTest::addColumn<QString>("text");
        // An enumeration is covered only if it has a line here; within it the cases are found
        // automatically.
        addRoundTripRows<Section>();
        addRoundTripRows<Channel>();
        addRoundTripRows<ItemStatus>();
        addRoundTripRows<Origin>();
        addRoundTripRows<Initiated>();
        addRoundTripRows<SharedState>();
        addRoundTripRows<Priority>();
        addRoundTripRows<RuleStatus>();
        addRoundTripRows<RuleAction>();
        addRoundTripRows<RuleField>();
        addRoundTripRows<RuleOp>();
        addRoundTripRows<MatchOp>();
        addRoundTripRows<RuleOriginKind>();
        addRoundTripRows<SuppressionReason>();
        addRoundTripRows<RejectionKind>();
    }

    void everyCaseRoundTrips()
    {
        QFETCH(RoundTrip, roundTrip);
        QFETCH(QString, text);
        QCOMPARE(roundTrip(text), text);
    }

    void vocabulariesAreExactlyTheServiceTexts()
    {
        // Works for any of the enumerations, as the element type selects the rawValue() overload.
        // The lists keep the order of allCases(), so the comparisons below fail on a reordering as
        // well as on a changed text.
        auto texts = [](auto cases) {
            QStringList out;
            for (const auto value : cases)
                out << rawValue(value);
            return out;
        };
        QCOMPARE(texts(allCases<Channel>()),
                 (QStringList {u"self"_s, u"teams"_s, u"email"_s, u"meeting"_s, u"other"_s}));
        QCOMPARE(texts(allCases<RejectionKind>()),
                 (QStringList {u"add"_s, u"complete"_s, u"remove"_s, u"update"_s, u"add_rule"_s,
                               u"update_rule"_s, u"remove_rule"_s, u"pause_rule"_s}));
        QCOMPARE(texts(allCases<SharedState>()),
                 (QStringList {u"pending"_s, u"accepted"_s, u"declined"_s, u"done_claimed"_s}));
        QCOMPARE(texts(allCases<RuleAction>()),
                 (QStringList {u"exclude"_s, u"recategorize"_s, u"always_keep"_s, u"boost"_s}));
        QCOMPARE(texts(allCases<RuleField>()).last(), u"due_relative"_s);
    }

    void hashingAgreesWithEquality()
    {
        QVERIFY(casesAreDistinctAndHashAgrees<Section>());
        QVERIFY(casesAreDistinctAndHashAgrees<Channel>());
        QVERIFY(casesAreDistinctAndHashAgrees<RejectionKind>());
        QVERIFY(casesAreDistinctAndHashAgrees<RuleField>());
    }

    void decodingRejects_data()
    {
        QTest::addColumn<Decode>("decode");
        QTest::addColumn<QJsonValue>("json");
        QTest::addColumn<DecodingError::Kind>("kind");
        QTest::addColumn<QString>("mentions");

        const auto corrupted = DecodingError::Kind::DataCorrupted;
        const auto mismatch = DecodingError::Kind::TypeMismatch;
        // The last column is a piece the error description must contain: either the refused value
        // or the name of the enumeration. These first rows show that neither case nor surrounding
        // blanks are forgiven.
        QTest::newRow("capitalised") << &decodeOnly<ItemStatus> << QJsonValue(u"Done"_s) << corrupted
                                     << u"Done"_s;
        QTest::newRow("upper case") << &decodeOnly<ItemStatus> << QJsonValue(u"OPEN"_s) << corrupted
                                    << u"OPEN"_s;
        QTest::newRow("leading blank")
            << &decodeOnly<ItemStatus> << QJsonValue(u" open"_s) << corrupted << u"ItemStatus"_s;
        QTest::newRow("trailing blank")
            << &decodeOnly<ItemStatus> << QJsonValue(u"open "_s) << corrupted << u"ItemStatus"_s;
        QTest::newRow("field with a space")
            << &decodeOnly<RuleField> << QJsonValue(u"due relative"_s) << corrupted << u"due relative"_s;
        QTest::newRow("empty section")
            << &decodeOnly<Section> << QJsonValue(u""_s) << corrupted << u"Section"_s;
        QTest::newRow("empty rejection kind")
            << &decodeOnly<RejectionKind> << QJsonValue(u""_s) << corrupted << u"RejectionKind"_s;
        QTest::newRow("unknown priority")
            << &decodeOnly<Priority> << QJsonValue(u"urgent"_s) << corrupted << u"urgent"_s;
        // Channel has a case with the text "other", but an unknown channel is refused and not
        // turned into it.
        QTest::newRow("other is no fallback")
            << &decodeOnly<Channel> << QJsonValue(u"slack"_s) << corrupted << u"slack"_s;
        QTest::newRow("british spelling")
            << &decodeOnly<RuleAction> << QJsonValue(u"recategorise"_s) << corrupted << u"RuleAction"_s;
        // From here on the JSON value is not a string at all, which is a mismatch of type and not
        // corrupted data. An array is not unwrapped, even with a single string in it.
        QTest::newRow("number") << &decodeOnly<Priority> << QJsonValue(2) << mismatch << u"Priority"_s;
        QTest::newRow("boolean") << &decodeOnly<ItemStatus> << QJsonValue(true) << mismatch
                                 << u"ItemStatus"_s;
        QTest::newRow("null") << &decodeOnly<Section> << QJsonValue(QJsonValue::Null) << mismatch
                              << u"Section"_s;
        QTest::newRow("array") << &decodeOnly<Origin> << QJsonValue(QJsonArray {u"ai"_s}) << mismatch
                               << u"Origin"_s;
    }

    void decodingRejects()
    {
        QFETCH(Decode, decode);
        QFETCH(QJsonValue, json);
        QFETCH(DecodingError::Kind, kind);
        QFETCH(QString, mentions);
        try {
            decode(json);
            // Reached only if nothing was thrown. Without it, a decoder that accepts the value
            // would let the test pass.
            QFAIL("decoded a value that is not one of the texts");
        } catch (const DecodingError &error) {
            QCOMPARE(error.kind(), kind);
            QVERIFY2(error.description().contains(mentions), qPrintable(error.description()));
        }
    }

    // The error names what came, as far as a reader needs: a short excerpt
    // on one line, never the service's megabytes or its direction overrides.
    void anUnknownValueIsQuotedShortOnOneLine()
    {
        const QString sent = u"\u202Eevil\u0007\n"_s + QString(100000, u'x');
        try {
            decodeOnly<Priority>(QJsonValue(sent));
            QFAIL("decoded a value that is not one of the texts");
        } catch (const DecodingError &error) {
            // The excerpt covers the first 40 characters as sent, counted before cleaning. The
            // override, "evil", the bell and the line feed make 7, which leaves 33 of the x.
            // Cleaning then drops the override and the bell and turns the line feed into a space.
            QCOMPARE(error.description(),
                     u"cannot read Priority from \"evil "_s + QString(33, u'x') + u"\u2026\""_s);
        }
    }

    void lookupIsExact()
    {
        // The lookup returns an optional, so an unknown text gives nullopt here, where
        // decodeWireEnum() throws.
        QCOMPARE(fromRawValue<Priority>(u"high"), std::optional(Priority::High));
        QCOMPARE(fromRawValue<Priority>(u"High"), std::nullopt);
        QCOMPARE(fromRawValue<Initiated>(u"auto"), std::optional(Initiated::Auto));
        QCOMPARE(encodeWireEnum(RuleOp::NotEquals), QJsonValue(u"not_equals"_s));
    }
};

ORVELLA_TEST_MAIN(TestWireEnums)
#include "tst_wireenums.moc"

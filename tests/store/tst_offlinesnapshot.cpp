/*
 * Checks the JSON form of the offline snapshot from both sides: what encode() writes and what
 * decode() accepts. A second decoder, built here on Qt's JSON values, serves as the reference.
 * Both decoders get the same bytes, and difference() compares either the snapshots or the kind and
 * text of the errors, over fixed cases and over a corpus with single bytes changed. The remaining
 * tests pin the written keys and numbers, the round trips, and the inputs that must be refused.
 * Most of them start from one small snapshot and change a single part of it, so that a failure
 * points to that part.
 */
#include "builders.h"
#include "snapshotcases.h"
#include "store/offlinesnapshot.h"
#include "testenvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <variant>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// The half second is deliberate: it shows whether the fraction survives, and 0.5 is exact in
// binary, so the tests can compare the written number with ==. Counted from the start of 2001 this
// instant is 795193200.5 seconds.
const QDateTime syncedAt(QDate(2026, 3, 14), QTime(15, 0, 0, 500), Qt::UTC);

// Leaves inFlight, appliedVersion and applied unset, and strikes too unless given. fileFormat
// relies on this: it expects no key in the file for a field that is unset.
OfflineSnapshot snapshotWith(QList<PendingOp> queue, std::optional<QHash<PendingOp, qint64>> strikes = {})
{
    OfflineSnapshot snapshot;
    snapshot.wireDocument = WireDocumentBuilder().items(2).bytes();
    snapshot.syncedVersion = 12;
    snapshot.syncedAt = syncedAt;
    snapshot.queue = std::move(queue);
    snapshot.strikes = std::move(strikes);
    return snapshot;
}

// The optional fields are empty, so note, source and dueDay have no key when written.
// readerToleratesNullsAndUnknownKeys builds the same edit by hand and compares it with this one,
// so a change here must be made there and in fileFormat as well.
PendingOp bareAdd()
{
    return {PendingOp::Add {.localID = u"local-1"_s,
                            .title = u"Buy milk"_s,
                            .note = std::nullopt,
                            .source = std::nullopt,
                            .section = Section::Action,
                            .dueDay = std::nullopt,
                            .priority = Priority::Medium,
                            .links = {}}};
}

// Bytes that are not a JSON object give an empty object here rather than an error, so a broken
// encode() shows up in the comparisons that follow.
QJsonObject json(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

QByteArray bytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// ---- The reading through Qt's document, kept as the reference ----

std::optional<QByteArray> treeBase64(const QString &text)
{
    // Padding is required, so the length must be a multiple of four: "e30=" passes, while "e30"
    // and "e30=\n" (five characters) are refused before a character is looked at.
    if (text.size() % 4 != 0)
        return std::nullopt;
    const auto isDigit = [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
            c == u'+' || c == u'/';
    };
    // Counts at most two closing '=' and leaves them out of the alphabet check. "e3==e30=" has
    // eight characters and a padding of 1, so the "==" in the middle is still checked and refused.
    // With three closing signs the first of them is refused the same way.
    qsizetype padding = 0;
    while (padding < 2 && padding < text.size() && text.at(text.size() - 1 - padding) == u'=')
        ++padding;
    if (!std::all_of(text.cbegin(), text.cend() - padding, isDigit))
        return std::nullopt;
    // The check above leaves nothing but ASCII, so toLatin1() loses no character here. Done
    // earlier, it would replace what Latin-1 lacks and hide the real input.
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// The texts passed here have to match those of OfflineSnapshot::decode word for word, because
// outcomeOf() keeps the description and difference() compares it.
[[noreturn]] void refuse(const QString &why)
{
    throw DecodingError(DecodingError::Kind::DataCorrupted, why);
}

// Turns seconds since the start of 2001 into an instant, rounded to the nearest millisecond:
// 795193200.5 becomes 795193200500 ms after the reference. The range is checked in three stages,
// since each later step would otherwise work on a value that the one before could not hold.
QDateTime treeInstant(const QJsonValue &seconds, const QString &where)
{
    if (!seconds.isDouble())
        refuse(where + u": expected a number of seconds"_s);
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    const double milliseconds = std::round(seconds.toDouble() * 1000.0);
    // This is 2^63, which a double holds exactly. The upper bound is excluded and the lower one
    // allowed because qint64 ends at 2^63 - 1 but does reach -2^63. The test must come before the
    // casts below, as converting a double outside the range of qint64 is undefined.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(milliseconds) || milliseconds >= limit || milliseconds < -limit)
        refuse(where + u": out of range"_s);
    // A count that fits by itself can still overflow once the reference, 978307200000 ms after
    // 1970, is added: 9223372036000000000 passes the limit above, but the sum is past the largest
    // qint64.
    qint64 sinceEpoch = 0;
    if (__builtin_add_overflow(reference.toMSecsSinceEpoch(), qint64(milliseconds), &sinceEpoch))
        refuse(where + u": out of range"_s);
    // QDateTime has a range of its own, so the result counts only if it is valid and lands on
    // exactly the sum computed above.
    const QDateTime instant = reference.addMSecs(qint64(milliseconds));
    if (!instant.isValid() || instant.toMSecsSinceEpoch() != sinceEpoch)
        refuse(where + u": out of range"_s);
    return instant;
}

// The order of the fields matters. A file with two faults gives the error of whichever is met
// first, so this function and OfflineSnapshot::decode agree on such a file only while they check
// in the same order.
OfflineSnapshot treeDecode(const QByteArray &bytes)
{
    const QJsonValue json = wirejson::parse(bytes);
    if (!json.isObject())
        wirejson::throwTypeMismatch("an object", json);
    const QJsonObject object = json.toObject();

    OfflineSnapshot snapshot;
    const QString base64 = wirejson::required<QString>(object, "wireDocument");
    const std::optional<QByteArray> decoded = treeBase64(base64);
    if (!decoded)
        refuse(u".wireDocument: not base64"_s);
    snapshot.wireDocument = *decoded;
    snapshot.syncedVersion = wirejson::required<qint64>(object, "syncedVersion");
    snapshot.syncedAt = treeInstant(object.value(u"syncedAt"_s), u".syncedAt"_s);
    // A missing key reads as undefined, which is not an array, so the queue is mandatory. The
    // fields from strikes on may be missing or null and then stay unset.
    const QJsonValue queue = object.value(u"queue"_s);
    if (!queue.isArray())
        refuse(u".queue: expected an array"_s);
    for (const QJsonValue &op : queue.toArray())
        snapshot.queue.append(decodePendingOp(op));
    const QJsonValue strikes = object.value(u"strikes"_s);
    if (!strikes.isUndefined() && !strikes.isNull()) {
        if (!strikes.isArray() || strikes.toArray().size() % 2 != 0)
            refuse(u".strikes: expected pairs of an edit and its count"_s);
        // Edit and count alternate in one flat array. An edit listed twice keeps its last count,
        // and an empty array gives a set but empty hash, which is not the same as no strikes.
        const QJsonArray pairs = strikes.toArray();
        QHash<PendingOp, qint64> counts;
        for (qsizetype i = 0; i < pairs.size(); i += 2)
            counts.insert(decodePendingOp(pairs.at(i)), WireCodec<qint64>::decode(pairs.at(i + 1)));
        snapshot.strikes = counts;
    }
    const QJsonValue inFlight = object.value(u"inFlight"_s);
    if (!inFlight.isUndefined() && !inFlight.isNull()) {
        if (!inFlight.isArray() || inFlight.toArray().size() % 2 != 0)
            refuse(u".inFlight: expected pairs of an edit and a time"_s);
        const QJsonArray pairs = inFlight.toArray();
        // A list rather than a hash, so that the marks reach marksByEdit in file order. A repeated
        // edit keeps its first place and takes its last time: A at t1, B at t2, A at t3 becomes A
        // at t3, B at t2.
        QList<std::pair<PendingOp, QDateTime>> sent;
        for (qsizetype i = 0; i < pairs.size(); i += 2) {
            // Edit and time are decoded in separate statements to fix their order: when both are
            // bad, the error is the one about the edit.
            const PendingOp op = decodePendingOp(pairs.at(i));
            const QDateTime sentAt = treeInstant(pairs.at(i + 1), u".inFlight"_s);
            const auto seen = std::find_if(sent.begin(), sent.end(), [&](const auto &mark) { return mark.first == op; });
            if (seen == sent.end())
                sent.append({op, sentAt});
            else
                seen->second = sentAt;
        }
        // Needs the queue read above, since the marks are matched against the queued edits.
        snapshot.inFlight = marksByEdit(snapshot.queue, sent);
    }
    const QJsonValue appliedVersion = object.value(u"appliedVersion"_s);
    if (!appliedVersion.isUndefined() && !appliedVersion.isNull())
        snapshot.appliedVersion = WireCodec<qint64>::decode(appliedVersion);
    const QJsonValue applied = object.value(u"applied"_s);
    if (!applied.isUndefined() && !applied.isNull()) {
        if (!applied.isArray())
            refuse(u".applied: expected an array"_s);
        QList<PendingOp> edits;
        for (const QJsonValue &op : applied.toArray())
            edits.append(decodePendingOp(op));
        snapshot.applied = edits;
    }
    return snapshot;
}

using Outcome = std::variant<OfflineSnapshot, std::pair<DecodingError::Kind, QString>>;

// Makes a refusal a value that can be compared like a snapshot. Just DecodingError is caught;
// another kind of exception passes through and fails the test instead of counting as an outcome.
Outcome outcomeOf(const std::function<OfflineSnapshot()> &decode)
{
    try {
        return decode();
    } catch (const DecodingError &error) {
        return std::pair {error.kind(), error.description()};
    }
}

// Empty when the file's reader and the reading through Qt's document agree.
QString difference(const QByteArray &bytes)
{
    const Outcome expected = outcomeOf([&] { return treeDecode(bytes); });
    const Outcome actual = outcomeOf([&] { return OfflineSnapshot::decode(bytes); });
    if (expected == actual)
        return {};
    // Describes a snapshot without its contents, so "tree: a snapshot, reader: a snapshot" means
    // that both read the bytes but came to different values.
    const auto describe = [](const Outcome &outcome) {
        if (const auto *failure = std::get_if<1>(&outcome))
            return u"error %1: %2"_s.arg(int(failure->first)).arg(failure->second);
        return u"a snapshot"_s;
    };
    return u"tree: %1, reader: %2"_s.arg(describe(expected), describe(actual));
}

// The folder comes from the build as a string literal, joined to "/snapshot" by the preprocessor.
// The list is sorted because a directory is walked in no fixed order, and the mutation test draws
// from one random sequence: in another order the same seed would give each file other changes.
QStringList snapshotCorpus()
{
    QStringList files;
    QDirIterator it(QStringLiteral(ORVELLA_FUZZ_CORPUS "/snapshot"), QDir::Files);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

} // namespace

class TestOfflineSnapshot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The file's reader, straight from the bytes, against the reading through
    // Qt's document: the same snapshot, or the same error.
    void readsAsThroughQtsDocument_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        for (const auto &[name, bytes] : snapshotcases::cases())
            QTest::newRow(qPrintable(name)) << bytes;
        // Adds the writer's own output, with a queue and strikes, to the hand-made cases, so the
        // two readers are also compared on a file as encode() produces it.
        QTest::newRow("written by this client")
            << snapshotWith({bareAdd()}, QHash<PendingOp, qint64> {{bareAdd(), 2}}).encode();
    }

    void readsAsThroughQtsDocument()
    {
        QFETCH(QByteArray, bytes);
        const QString found = difference(bytes);
        QVERIFY2(found.isEmpty(), qPrintable(found));
    }

    // Changes one byte at a time and asks for agreement, not success: many of the results are no
    // longer valid, and then both readers must refuse them with the same error.
    void readsAsThroughQtsDocumentOverMutatedCorpus()
    {
        // Bytes likely to change how the text is parsed: JSON's structural characters, a digit,
        // base64 letters and padding, a NUL, and 0x80, which cannot begin a UTF-8 character. The
        // array is initialised from single characters, so sizeof counts exactly these, without a
        // terminator.
        static constexpr char interesting[] = {'"', '\\', '{', '}', '[',  ']',   ',',
                                               ':', '0',  '=', 'A', '\0', '\x80'};
        const QStringList files = snapshotCorpus();
        QVERIFY2(!files.isEmpty(), "the snapshot corpus is missing");
        // The seed is fixed so that a failure can be repeated. One generator serves the whole run,
        // so a file added to the corpus also shifts the changes made to the files sorted after it.
        QRandomGenerator random(20261215);
        int differences = 0;
        for (const QString &path : files) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray original = file.readAll();
            // The untouched file has to agree first; otherwise its 200 variants would mostly
            // repeat the same difference.
            QVERIFY2(difference(original).isEmpty(), qPrintable(path));
            for (int round = 0; round < 200 && !original.isEmpty(); ++round) {
                QByteArray bytes = original;
                // Picks an index from 0 to size - 1, which is why empty files are skipped by the
                // loop condition. Even rounds overwrite the byte there and odd rounds insert
                // before it, so the last byte of the file stays last in an insertion.
                const qsizetype at = random.bounded(qint64(bytes.size()));
                const char byte = interesting[random.bounded(int(sizeof interesting))];
                if (round % 2 == 0)
                    bytes[at] = byte;
                else
                    bytes.insert(at, byte);
                const QString found = difference(bytes);
                // Differences are counted throughout but just the first five are printed,
                // percent-encoded so that NUL and 0x80 stay readable. The verdict comes after the
                // last file, so one run shows several examples.
                if (!found.isEmpty() && ++differences <= 5)
                    qWarning().noquote() << path << bytes.toPercentEncoding() << found;
            }
        }
        QCOMPARE(differences, 0);
    }

    void fileFormat()
    {
        const PendingOp done {PendingOp::SetDone {u"i-0"_s, true}};
        const QByteArray encoded = snapshotWith({bareAdd(), done}).encode();
        QVERIFY(!encoded.contains('\n'));
        const QJsonObject file = json(encoded);
        // QJsonObject returns its keys sorted, so this says nothing of their order in the file. It
        // does show that unset fields are left out rather than written as null.
        QCOMPARE(file.keys(),
                 (QStringList {u"queue"_s, u"syncedAt"_s, u"syncedVersion"_s, u"wireDocument"_s}));
        QCOMPARE(QByteArray::fromBase64(file.value(u"wireDocument"_s).toString().toLatin1()),
                 WireDocumentBuilder().items(2).bytes());
        QCOMPARE(file.value(u"syncedVersion"_s).toInteger(), 12);
        // Seconds since the first instant of 2001, with their fraction.
        QCOMPARE(file.value(u"syncedAt"_s).toDouble(), 795193200.5);
        // The absent note, source and dueDay have no key, while the empty list of links is written
        // as []. The reader needs that: the "missing links" row below is refused.
        QCOMPARE(file.value(u"queue"_s).toArray(),
                 (QJsonArray {
                     QJsonObject {{u"add"_s,
                                   QJsonObject {{u"localID"_s, u"local-1"_s},
                                                {u"title"_s, u"Buy milk"_s},
                                                {u"section"_s, u"action"_s},
                                                {u"priority"_s, u"medium"_s},
                                                {u"links"_s, QJsonArray {}}}}},
                     QJsonObject {{u"setDone"_s, QJsonObject {{u"id"_s, u"i-0"_s}, {u"done"_s, true}}}}}));
    }

    void strikesAlternateEditAndCount()
    {
        const PendingOp first {PendingOp::Delete {u"i-0"_s}};
        const PendingOp second {PendingOp::SetFlagged {u"i-1"_s, false}};
        const OfflineSnapshot snapshot =
            snapshotWith({first, second}, QHash<PendingOp, qint64> {{first, 2}, {second, 4}});
        const QJsonArray strikes = json(snapshot.encode()).value(u"strikes"_s).toArray();
        QCOMPARE(strikes.size(), 4);
        // A QHash has no fixed order, so either edit may come first. The loop therefore checks
        // only that objects and numbers alternate, and the round trip below proves that each count
        // stayed with its edit.
        for (qsizetype i = 0; i < 4; i += 2) {
            QVERIFY(strikes.at(i).isObject());
            QVERIFY(strikes.at(i + 1).isDouble());
        }
        QCOMPARE(OfflineSnapshot::decode(snapshot.encode()), snapshot);
    }

    void roundTrip()
    {
        // Fills each optional field, with letters outside ASCII and a line break that JSON must
        // escape. The same edit is also a key in strikes, so it has to read back equal in both
        // places.
        const PendingOp update {PendingOp::Update {.id = u"i-1"_s,
                                                   .title = u"Ünïcode “quoted”"_s,
                                                   .note = u"line\nbreak"_s,
                                                   .source = u"Sam"_s,
                                                   .dueDay = u"2026-04-01"_s,
                                                   .priority = Priority::High,
                                                   .links = {{u"Docs"_s, u"https://example.com/a?b=1"_s}}}};
        const OfflineSnapshot snapshot =
            snapshotWith({bareAdd(), update}, QHash<PendingOp, qint64> {{update, 3}});
        QCOMPARE(OfflineSnapshot::decode(snapshot.encode()), snapshot);
    }

    // The marks of adds sent without an answer, the version the replay
    // reached and the edits it applied survive a restart; a file without
    // them reads as having none.
    void replayStateRoundTrip()
    {
        OfflineSnapshot snapshot = snapshotWith({bareAdd()});
        snapshot.inFlight = marksByEdit(snapshot.queue, {{bareAdd(), syncedAt.addSecs(90)}});
        snapshot.appliedVersion = 15;
        snapshot.applied = QList<PendingOp> {PendingOp {PendingOp::SetDone {u"s-7"_s, true}}};
        const QJsonObject file = json(snapshot.encode());
        const QJsonArray marks = file.value(u"inFlight"_s).toArray();
        QCOMPARE(marks.size(), 2);
        // The mark repeats the edit as it stands in the queue. The time after it is syncedAt plus
        // 90 seconds: 795193200.5 + 90 = 795193290.5.
        QCOMPARE(marks.at(0), file.value(u"queue"_s).toArray().at(0));
        QCOMPARE(marks.at(1).toDouble(), 795193290.5);
        QCOMPARE(file.value(u"appliedVersion"_s).toInteger(), 15);
        QCOMPARE(file.value(u"applied"_s).toArray().size(), 1);
        QCOMPARE(OfflineSnapshot::decode(snapshot.encode()), snapshot);

        const OfflineSnapshot without = OfflineSnapshot::decode(snapshotWith({bareAdd()}).encode());
        QCOMPARE(without.inFlight, std::nullopt);
        QCOMPARE(without.appliedVersion, std::nullopt);
        QCOMPARE(without.applied, std::nullopt);
    }

    // Qt's reader drops a raw U+FEFF that opens a string; a queued edit must
    // still read back exactly as it was queued.
    void byteOrderMarkReadsBack()
    {
        // Built from its code because the character is invisible in source text. It opens the ids,
        // the title and the link's label, and is the whole of the note, which would read back
        // empty if the mark were dropped.
        const QString mark(QChar(0xfeff));
        const PendingOp update {PendingOp::Update {.id = mark + u"i-1"_s,
                                                   .title = mark + u"Call Ada"_s,
                                                   .note = mark,
                                                   .priority = Priority::Low,
                                                   .links = {{mark + u"Docs"_s, u"https://example.com"_s}}}};
        const PendingOp done {PendingOp::SetDone {mark + u"i-2"_s, true}};
        const OfflineSnapshot snapshot = snapshotWith({update, done}, QHash<PendingOp, qint64> {{done, 1}});
        QCOMPARE(OfflineSnapshot::decode(snapshot.encode()), snapshot);
    }

    void readerToleratesNullsAndUnknownKeys()
    {
        QJsonObject file = json(snapshotWith({}).encode());
        // Three things must not matter here: a null note, which reads as absent, an unknown key
        // inside the edit, and an unknown key beside "add". Only keys that name a case count
        // towards the one that is expected.
        file.insert(u"queue"_s,
                    QJsonArray {QJsonObject {{u"add"_s,
                                              QJsonObject {{u"localID"_s, u"local-1"_s},
                                                           {u"title"_s, u"Buy milk"_s},
                                                           {u"note"_s, QJsonValue::Null},
                                                           {u"colour"_s, u"teal"_s},
                                                           {u"section"_s, u"action"_s},
                                                           {u"priority"_s, u"medium"_s},
                                                           {u"links"_s, QJsonArray {}}}},
                                             {u"comment"_s, u"not a case"_s}}});
        file.insert(u"strikes"_s, QJsonValue::Null);
        const OfflineSnapshot read = OfflineSnapshot::decode(bytes(file));
        QCOMPARE(read.queue, QList<PendingOp> {bareAdd()});
        QCOMPARE(read.strikes, std::nullopt);
    }

    // Each row replaces one key of a file that is otherwise readable, so the refusal can be put
    // down to that value.
    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        const QJsonObject twoCases {{u"setDone"_s, QJsonObject {{u"id"_s, u"a"_s}, {u"done"_s, true}}},
                                    {u"delete"_s, QJsonObject {{u"id"_s, u"a"_s}}}};
        QTest::newRow("two case keys") << u"queue"_s << QJsonValue(QJsonArray {twoCases});
        QTest::newRow("no case key") << u"queue"_s << QJsonValue(QJsonArray {QJsonObject {{u"other"_s, 1}}});
        QTest::newRow("date as text") << u"syncedAt"_s << QJsonValue(u"2026-03-14T15:00:00Z"_s);
        QTest::newRow("odd strikes") << u"strikes"_s
                                     << QJsonValue(QJsonArray {
                                            QJsonObject {{u"delete"_s, QJsonObject {{u"id"_s, u"a"_s}}}}});
        const QJsonObject deleteEdit {{u"delete"_s, QJsonObject {{u"id"_s, u"a"_s}}}};
        QTest::newRow("odd in-flight marks") << u"inFlight"_s << QJsonValue(QJsonArray {deleteEdit});
        QTest::newRow("in-flight mark without an edit")
            << u"inFlight"_s << QJsonValue(QJsonArray {u"local-1"_s, 795193290.5});
        QTest::newRow("in-flight time as text")
            << u"inFlight"_s << QJsonValue(QJsonArray {deleteEdit, u"now"_s});
        QTest::newRow("replayed version as text") << u"appliedVersion"_s << QJsonValue(u"15"_s);
        QTest::newRow("applied edits not a list") << u"applied"_s << QJsonValue(deleteEdit);
        QTest::newRow("not base64") << u"wireDocument"_s << QJsonValue(u"***"_s);
        // Standard base64 with its padding, nothing less.
        QTest::newRow("base64 of one letter") << u"wireDocument"_s << QJsonValue(u"e"_s);
        QTest::newRow("base64 unpadded") << u"wireDocument"_s << QJsonValue(u"e30"_s);
        // Four characters, so the length is right and it is the alphabet that refuses it: '-' and
        // '_' stand for '+' and '/' in the URL variant alone.
        QTest::newRow("base64 URL alphabet") << u"wireDocument"_s << QJsonValue(u"-_-_"_s);
        QTest::newRow("base64 padding inside") << u"wireDocument"_s << QJsonValue(u"e3=="_s + u"e30="_s);
        QTest::newRow("base64 with a line break") << u"wireDocument"_s << QJsonValue(u"e30=\n"_s);
        // Seconds that do not fit a 64-bit count of milliseconds.
        QTest::newRow("date far ahead") << u"syncedAt"_s << QJsonValue(1e300);
        QTest::newRow("date far back") << u"syncedAt"_s << QJsonValue(-1e300);
        // 9.3e15 seconds are 9.3e18 milliseconds, just over the 2^63 (about 9.22e18) that bounds a
        // signed 64-bit count. The two rows above are far outside it.
        QTest::newRow("date just past the range") << u"syncedAt"_s << QJsonValue(9.3e15);
        // An undefined value tells unreadableFiles() to remove the key instead of setting it.
        QTest::newRow("no version") << u"syncedVersion"_s << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("bad section") << u"queue"_s
                                     << QJsonValue(QJsonArray {
                                            QJsonObject {{u"add"_s,
                                                          QJsonObject {{u"localID"_s, u"l"_s},
                                                                       {u"title"_s, u"t"_s},
                                                                       {u"section"_s, u"later"_s},
                                                                       {u"priority"_s, u"medium"_s},
                                                                       {u"links"_s, QJsonArray {}}}}}});
        QTest::newRow("missing links")
            << u"queue"_s
            << QJsonValue(QJsonArray {QJsonObject {
                   {u"update"_s,
                    QJsonObject {{u"id"_s, u"a"_s}, {u"title"_s, u"t"_s}, {u"priority"_s, u"low"_s}}}}});
    }

    void unreadableFiles()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject file = json(snapshotWith({}).encode());
        if (value.isUndefined())
            file.remove(key);
        else
            file.insert(key, value);
        // Asks for the type of the error, not its text, so a row would also pass if the file were
        // refused for another reason. Keep the base file readable and each row to one fault.
        QVERIFY_THROWS_EXCEPTION(DecodingError, OfflineSnapshot::decode(bytes(file)));
    }

    // The "two case keys" row above checks that such an edit is refused; this pins the wording as
    // well. Without the QFAIL, an edit that was read with no error would let the test pass.
    void twoCaseKeysSayWhy()
    {
        const QJsonObject op {{u"setDone"_s, QJsonObject {{u"id"_s, u"a"_s}, {u"done"_s, true}}},
                              {u"delete"_s, QJsonObject {{u"id"_s, u"a"_s}}}};
        try {
            decodePendingOp(op);
            QFAIL("two case keys were read");
        } catch (const DecodingError &error) {
            QCOMPARE(error.description(), u"Invalid number of keys found, expected one."_s);
        }
    }
};

// The test class is declared in this source file, so the code moc generates for its Q_OBJECT is
// included here; without it the class would not link.
ORVELLA_TEST_MAIN(TestOfflineSnapshot)
#include "tst_offlinesnapshot.moc"

/*
 * Turns an offline snapshot into one JSON object and back, and does the same for single edits.
 * Encoding streams straight into a JsonWriter. Decoding makes one pass that leaves the baseline's
 * base64 where it lies and collects the other known keys as JSON values, then checks and converts
 * these key by key. A refusal leaves as an exception, so the caller gets a whole snapshot or none.
 * Sending numbers are not written: decoding hands out new ones and enters them in the queue, which
 * must therefore be read before the marks.
 */
#include "store/offlinesnapshot.h"

#include "model/wirejson.h"

#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// Instants in the file count seconds from this moment.
const QDateTime &referenceDate()
{
    // Built on first use and kept, in UTC so that the computer's time zone cannot shift the times
    // in the file.
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return reference;
}


template<typename Case>
QJsonObject wrap(const Case &op)
{
    return QJsonObject {{wirejson::latin1(Case::wireName), encodeRecord(op)}};
}

// The streaming twin of wrap(): both must use the same key, since decodePendingOp() reads what
// either of them makes.
template<typename Case>
void writeCase(JsonWriter &out, const Case &op)
{
    out.beginObject();
    out.key(wirejson::keyView(Case::wireName));
    wirejson::writeValue(out, op);
    out.endObject();
}

void writePendingOp(JsonWriter &out, const PendingOp &op)
{
    std::visit([&out](const auto &o) { writeCase(out, o); }, op.value);
}

// Standard base64 with its padding, as it is written; Qt's decoder would also
// take text without padding, or a lone letter, and read something from it.
std::optional<QByteArray> strictBase64(QByteArrayView text)
{
    // Padded base64 comes in groups of four, so 5 characters are refused here. Empty text passes
    // and gives an empty array.
    if (text.size() % 4 != 0)
        return std::nullopt;
    const auto isDigit = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
            c == '/';
    };
    // Counts at most two closing '='. "QQ==" leaves "QQ" to be checked as digits; in "Q===" the
    // third '=' is left among the digits and is refused, as is one in the middle of the text.
    qsizetype padding = 0;
    while (padding < 2 && padding < text.size() && text.at(text.size() - 1 - padding) == '=')
        ++padding;
    if (!std::all_of(text.cbegin(), text.cend() - padding, isDigit))
        return std::nullopt;
    // fromRawData() wraps the bytes without copying them, so they must stay alive until the decode
    // is done.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromRawData(text.data(), text.size()),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// The same of a string as JSON holds it: its bytes, when it has no escape.
std::optional<QByteArray> strictBase64(const JsonReader::RawString &text)
{
    // Without an escape the raw bytes are the text itself, which spares a copy of the large
    // baseline. JSON may also write '/' as "\/", and such a string has to be unescaped before its
    // digits are checked.
    if (!text.escaped)
        return strictBase64(text.bytes);
    const QString decoded = JsonReader::text(text);
    // toLatin1() cannot hold every character, so text beyond ASCII is refused before the
    // conversion could alter it.
    if (std::any_of(decoded.cbegin(), decoded.cend(), [](QChar c) { return c.unicode() > 0x7F; }))
        return std::nullopt;
    return strictBase64(decoded.toLatin1());
}

// The keys of the file; any other is passed over.
constexpr std::array<std::string_view, 7> otherKeys {"syncedVersion", "syncedAt",       "queue",  "strikes",
                                                     "inFlight",      "appliedVersion", "applied"};

// The file's top level as read: the baseline's string left in place in the
// bytes (it is megabytes of base64), the other keys as values.
struct TopLevel
{
    // Empty when the key is missing, which lets baselineOf() tell a missing key from a null and
    // from a wrong type.
    std::optional<JsonReader::Kind> wireDocumentKind;
    // Means something only while the kind is String: if a repeated key ends with another type, the
    // earlier string is still here. It refers to the input bytes, so those must outlive it.
    JsonReader::RawString wireDocument;
    QJsonObject others;
};

TopLevel readTopLevel(JsonReader &in)
{
    if (in.peek() != JsonReader::Kind::Object)
        wirejson::refuseValue(in, "an object");
    TopLevel top;
    JsonReader::RawString key;
    // Both calls put the next key into `key` and return false at the end of the object. Each turn
    // must consume exactly one value, read or skipped, before asking for the next member.
    for (bool more = in.beginObject(key); more; more = in.nextMember(key)) {
        if (key.equals("wireDocument")) {
            // A repeated key counts with its last value.
            top.wireDocumentKind = in.peek();
            if (*top.wireDocumentKind == JsonReader::Kind::String)
                top.wireDocument = in.readRawString();
            else
                in.skipValue();
            continue;
        }
        const auto known = std::find_if(otherKeys.cbegin(), otherKeys.cend(), [&](std::string_view name) {
            return key.equals(QByteArrayView(name.data(), qsizetype(name.size())));
        });
        // An unknown value still has to be skipped to reach the next key. insert() replaces, so a
        // repeated key counts with its last value here too.
        if (known == otherKeys.cend())
            in.skipValue();
        else
            top.others.insert(wirejson::keyView(*known), in.readValue());
    }
    return top;
}

QByteArray baselineOf(const TopLevel &top)
{
    // The errors thrown in this block do not name the key, so it is added on the way out. The
    // base64 refusal below stands outside because its text already names it.
    try {
        if (!top.wireDocumentKind)
            wirejson::throwMissingKey();
        if (*top.wireDocumentKind == JsonReader::Kind::Null)
            wirejson::throwNullValue();
        if (*top.wireDocumentKind != JsonReader::Kind::String)
            wirejson::throwTypeMismatch("a string", *top.wireDocumentKind);
    } catch (const DecodingError &error) {
        throw error.within(u".wireDocument"_s);
    }
    const std::optional<QByteArray> decoded = strictBase64(top.wireDocument);
    if (!decoded)
        refuseStoredCopy(u".wireDocument: not base64"_s);
    return *decoded;
}

// The instant `seconds` after the reference date, when it fits a 64-bit
// count of milliseconds; anything else would wrap round to another instant.
std::optional<QDateTime> instantAfterReference(double seconds)
{
    // Rounded to the nearest millisecond rather than cut: 1.2346 seconds is 1234.6 and becomes
    // 1235. Rounding comes first so that the range check sees the very value that is converted.
    const double milliseconds = std::round(seconds * 1000.0);
    // 2^63 is exactly representable; every double below it converts safely.
    constexpr double limit = 9223372036854775808.0;
    // The lower bound is allowed and the upper is not, since a qint64 holds -2^63 but not 2^63.
    // NaN fails every comparison, so it needs the test of its own.
    if (!std::isfinite(milliseconds) || milliseconds >= limit || milliseconds < -limit)
        return std::nullopt;
    qint64 sinceEpoch = 0;
    // A count that fits may still overflow once the reference date's own distance from 1970 is
    // added; the builtin reports this, where a plain signed addition would be undefined. For 1
    // second the sum is 978307200000 + 1000 = 978307201000.
    if (__builtin_add_overflow(referenceDate().toMSecsSinceEpoch(), qint64(milliseconds), &sinceEpoch))
        return std::nullopt;
    const QDateTime instant = referenceDate().addMSecs(qint64(milliseconds));
    // Comparing with the sum worked out above catches a date that Qt could not represent
    // faithfully.
    if (!instant.isValid() || instant.toMSecsSinceEpoch() != sinceEpoch)
        return std::nullopt;
    return instant;
}

double secondsSinceReference(const QDateTime &instant)
{
    // Whole milliseconds divided by 1000: 1500 is written as 1.5, and a time before 2001 is
    // negative. instantAfterReference() rounds, which brings back the same millisecond for
    // ordinary dates.
    return double(referenceDate().msecsTo(instant)) / 1000.0;
}

QDateTime instantOf(const QJsonValue &seconds, const QString &where)
{
    // A missing key arrives as an undefined value, so it is refused here together with null and
    // text.
    if (!seconds.isDouble())
        refuseStoredCopy(where + u": expected a number of seconds"_s);
    const std::optional<QDateTime> instant = instantAfterReference(seconds.toDouble());
    if (!instant)
        refuseStoredCopy(where + u": out of range"_s);
    return *instant;
}

// Tries one case key; counts it when present.
template<typename Case>
void readCase(const QJsonObject &object, int &found, std::optional<PendingOp> &op)
{
    const auto it = object.constFind(wirejson::keyView(Case::wireName));
    if (it == object.constEnd())
        return;
    ++found;
    // A later case overwrites an earlier one; this does no harm because the caller refuses the
    // object once the count passes one.
    op = PendingOp {WireCodec<Case>::decode(it.value())};
}

} // namespace

QJsonObject encodePendingOp(const PendingOp &op)
{
    return std::visit([](const auto &o) { return wrap(o); }, op.value);
}

PendingOp decodePendingOp(const QJsonValue &json)
{
    if (!json.isObject())
        wirejson::throwTypeMismatch("an object", json);
    const QJsonObject object = json.toObject();
    // Every case is tried, with no stop at the first match: an object with both "setDone" and
    // "delete" counts 2 and is refused, an empty one counts 0. Unknown keys are not counted. A new
    // case of the variant must be added to this list by hand, while the encoders pick it up
    // through std::visit.
    int found = 0;
    std::optional<PendingOp> op;
    readCase<PendingOp::SetDone>(object, found, op);
    readCase<PendingOp::SetFlagged>(object, found, op);
    readCase<PendingOp::Delete>(object, found, op);
    readCase<PendingOp::Add>(object, found, op);
    readCase<PendingOp::Update>(object, found, op);
    readCase<PendingOp::Restore>(object, found, op);
    if (found != 1)
        refuseStoredCopy(u"Invalid number of keys found, expected one."_s);
    return *op;
}

// Only what the edit asks is written. `sending` and `readLate` are left out, so a copy read back
// has 0 and false there.
QByteArray pendingOpBytes(const PendingOp &op)
{
    JsonWriter out;
    writePendingOp(out, op);
    return out.take();
}

PendingOp pendingOpFromBytes(const QByteArray &bytes)
{
    return decodePendingOp(wirejson::parse(bytes));
}

QByteArray OfflineSnapshot::encode() const
{
    // Written straight to bytes: the baseline alone is megabytes of base64, and
    // the file is rewritten after every load and every queued edit.
    JsonWriter out;
    // Base64 makes 4 characters of every 3 bytes, so a baseline of 3,000,000 bytes needs
    // 4,000,000; the extra 1024 is room for the other keys.
    out.reserve(wireDocument.size() / 3 * 4 + 1024);
    out.beginObject();
    out.key(wirejson::keyView("wireDocument"));
    out.base64String(wireDocument);
    out.key(wirejson::keyView("syncedVersion"));
    out.integer(syncedVersion);
    out.key(wirejson::keyView("syncedAt"));
    out.json(secondsSinceReference(syncedAt));
    out.key(wirejson::keyView("queue"));
    out.beginArray();
    for (const PendingOp &op : queue) {
        out.element();
        writePendingOp(out, op);
    }
    out.endArray();
    if (strikes) {
        out.key(wirejson::keyView("strikes"));
        out.beginArray();
        // An edit is an object and cannot be a JSON key, so edit and count follow each other as
        // neighbours: edit, count, edit, count. The order of a QHash is not fixed, so equal
        // snapshots may give different bytes.
        for (auto it = strikes->cbegin(); it != strikes->cend(); ++it) {
            out.element();
            writePendingOp(out, it.key());
            out.element();
            out.integer(it.value());
        }
        out.endArray();
    }
    if (inFlight) {
        out.key(wirejson::keyView("inFlight"));
        out.beginArray();
        // The map runs in ascending order of sending number, and that order is all that is kept of
        // the numbers: marks 4 and 9 of two different edits come back as 1 and 2.
        for (const SentEdit &sent : *inFlight) {
            out.element();
            writePendingOp(out, sent.op);
            out.element();
            out.json(secondsSinceReference(sent.sentAt));
        }
        out.endArray();
    }
    // An absent value leaves its key out instead of writing null; decode() takes both for absent.
    if (appliedVersion) {
        out.key(wirejson::keyView("appliedVersion"));
        out.integer(*appliedVersion);
    }
    if (applied) {
        out.key(wirejson::keyView("applied"));
        out.beginArray();
        for (const PendingOp &op : *applied) {
            out.element();
            writePendingOp(out, op);
        }
        out.endArray();
    }
    out.endObject();
    return out.take();
}

OfflineSnapshot OfflineSnapshot::decode(const QByteArray &bytes)
{
    const TopLevel top = wirejson::readDocument(bytes, readTopLevel);
    const QJsonObject &object = top.others;

    OfflineSnapshot snapshot;
    snapshot.wireDocument = baselineOf(top);
    snapshot.syncedVersion = wirejson::required<qint64>(object, "syncedVersion");

    snapshot.syncedAt = instantOf(object.value(u"syncedAt"_s), u".syncedAt"_s);

    const QJsonValue queue = object.value(u"queue"_s);
    if (!queue.isArray())
        refuseStoredCopy(u".queue: expected an array"_s);
    for (const QJsonValue &op : queue.toArray())
        snapshot.queue.append(decodePendingOp(op));

    const QJsonValue strikes = object.value(u"strikes"_s);
    if (!strikes.isUndefined() && !strikes.isNull()) {
        // An odd length means that an edit has lost its partner, and every later pair could be
        // misread, so the whole copy is refused.
        if (!strikes.isArray() || strikes.toArray().size() % 2 != 0)
            refuseStoredCopy(u".strikes: expected pairs of an edit and its count"_s);
        const QJsonArray pairs = strikes.toArray();
        QHash<PendingOp, qint64> counts;
        // Steps by pairs, which the even length checked above keeps in range. insert() replaces,
        // so an edit listed twice keeps its last count.
        for (qsizetype i = 0; i < pairs.size(); i += 2)
            counts.insert(decodePendingOp(pairs.at(i)), WireCodec<qint64>::decode(pairs.at(i + 1)));
        snapshot.strikes = counts;
    }

    const QJsonValue inFlight = object.value(u"inFlight"_s);
    if (!inFlight.isUndefined() && !inFlight.isNull()) {
        if (!inFlight.isArray() || inFlight.toArray().size() % 2 != 0)
            refuseStoredCopy(u".inFlight: expected pairs of an edit and a time"_s);
        const QJsonArray pairs = inFlight.toArray();
        // One mark an edit: a repeated one counts with its last time.
        QList<std::pair<PendingOp, QDateTime>> sent;
        for (qsizetype i = 0; i < pairs.size(); i += 2) {
            PendingOp op = decodePendingOp(pairs.at(i));
            const QDateTime sentAt = instantOf(pairs.at(i + 1), u".inFlight"_s);
            // Edits compare by what they ask, so two sendings of equal edits become one mark on
            // reading.
            const auto seen = std::find_if(sent.begin(), sent.end(), [&](const auto &mark) { return mark.first == op; });
            if (seen == sent.end())
                sent.append({std::move(op), sentAt});
            else
                seen->second = sentAt;
        }
        // Needs the queue already filled and changes it: the queued edits that match a mark
        // receive its number.
        snapshot.inFlight = marksByEdit(snapshot.queue, sent);
    }

    const QJsonValue appliedVersion = object.value(u"appliedVersion"_s);
    if (!appliedVersion.isUndefined() && !appliedVersion.isNull())
        snapshot.appliedVersion = WireCodec<qint64>::decode(appliedVersion);

    const QJsonValue applied = object.value(u"applied"_s);
    if (!applied.isUndefined() && !applied.isNull()) {
        if (!applied.isArray())
            refuseStoredCopy(u".applied: expected an array"_s);
        QList<PendingOp> edits;
        for (const QJsonValue &op : applied.toArray())
            edits.append(decodePendingOp(op));
        // An empty array gives a present but empty list, which does not compare equal to an absent
        // one.
        snapshot.applied = edits;
    }
    return snapshot;
}

// With tick, untick and tick of one item queued and a single mark for the tick, the first tick
// gets sending 1 and the last stays 0. A following mark for an edit not in the queue becomes
// number 2 and lives only in the result. The queue should come in without sendings, since
// numbering starts again at 1.
SentEdits marksByEdit(QList<PendingOp> &queue, const QList<std::pair<PendingOp, QDateTime>> &marks)
{
    SentEdits sent;
    quint64 number = 0;
    for (const auto &[op, sentAt] : marks) {
        PendingOp marked = op;
        // Raised before use, because 0 stands for an edit that never went out.
        marked.sending = ++number;
        // Skipping edits that already have a number lets a second equal mark claim the next equal
        // edit instead of renaming the first.
        const auto queued = std::find_if(queue.begin(), queue.end(),
                                         [&](const PendingOp &edit) { return edit.sending == 0 && edit == op; });
        if (queued != queue.end())
            queued->sending = number;
        sent.insert(number, SentEdit {std::move(marked), sentAt});
    }
    return sent;
}

void refuseStoredCopy(const QString &why)
{
    throw DecodingError(DecodingError::Kind::DataCorrupted, why);
}

} // namespace orvella

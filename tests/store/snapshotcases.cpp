// Snapshot files with every kind of fault in their top level, each with a name.

#include "snapshotcases.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace orvella::snapshotcases {

namespace {

// Compact JSON of 118 bytes, one more than a multiple of three, so its base64 ends in two padding
// signs. At a multiple of three, the row without padding would be the same file as the plain one.
const QByteArray baseline = R"({"schema_version":1,"items":[],"rejections":[],"rules":[],)"
                            R"("suppressions":[],"focus":[],"settings":{"hide_done":false}})";

QByteArray base64()
{
    return baseline.toBase64();
}

// Pastes both parts in as raw JSON, checking nothing: a string value must bring its own quotes,
// and the rest must begin with a comma and leave off the closing brace. That is what lets a row
// put in a value of the wrong type.
QByteArray file(const QByteArray &wireDocument,
                const QByteArray &rest = R"(,"syncedVersion":4,"syncedAt":1.5,"queue":[])")
{
    return "{\"wireDocument\":" + wireDocument + rest + "}";
}

} // namespace

QList<Case> cases()
{
    const QByteArray text = "\"" + base64() + "\"";
    const QByteArray setDone = R"({"SetDone":{"id":"a","done":true}})";
    QList<Case> cases;
    const auto row = [&cases](const QString &name, const QByteArray &bytes) {
        cases.append({name, bytes});
    };
    row(u"plain"_s, file(text));
    // The lists under strikes and inFlight are flat, each edit followed by its number, and hold
    // the same edit as the queue.
    row(u"with strikes, in flight and applied version"_s,
        file(text,
             R"(,"syncedVersion":4,"syncedAt":1.5,"queue":[)" + setDone + R"(],"strikes":[)" + setDone +
                 R"(,2],"inFlight":[)" + setDone + R"(,3.25],"appliedVersion":6)"));
    row(u"keys in another order"_s,
        R"({"queue":[],"syncedAt":0,"syncedVersion":1,"wireDocument":)" + text + "}");
    row(u"unknown keys"_s,
        file(text, R"(,"x":{"y":[1,2,{"z":null}]},"syncedVersion":4,"syncedAt":1.5,"queue":[])"));
    // The encoded text begins with "e", the letter U+0065, so the escape stands for the letter it
    // replaces and the decoded string is unchanged.
    row(u"base64 with an escape"_s, file("\"\\u0065" + base64().mid(1) + "\""));
    row(u"base64 with an escaped slash"_s, file("\"" + base64().replace('/', "\\/") + "\""));
    // Two letters give way to one character of two bytes: the file keeps its length, but the
    // string is one character shorter.
    row(u"base64 with a letter beyond ASCII"_s, file("\"\xC3\xA9" + base64().mid(2) + "\""));
    row(u"base64 without padding"_s, file("\"" + baseline.toBase64(QByteArray::OmitTrailingEquals) + "\""));
    row(u"base64 of something else"_s, file("\"" + QByteArray("not a list").toBase64() + "\""));
    row(u"baseline missing"_s, R"({"syncedVersion":4,"syncedAt":1.5,"queue":[]})");
    row(u"baseline null"_s, file("null"));
    row(u"baseline a number"_s, file("5"));
    row(u"baseline an object"_s, file("{\"a\":[]}"));
    row(u"baseline twice, the last null"_s,
        file(text, R"(,"syncedVersion":4,"syncedAt":1.5,"queue":[],"wireDocument":null)"));
    // Dropping the opening brace of a whole file lets a faulty first value be put before the good
    // one, the reverse of the row above.
    row(u"baseline twice, the last good"_s, "{\"wireDocument\":5," + file(text).mid(1));
    row(u"baseline under an escaped key"_s,
        "{\"\\u0077ireDocument\":" + text + R"(,"syncedVersion":4,"syncedAt":1.5,"queue":[]})");
    row(u"queue under an escaped key"_s,
        file(text, R"(,"syncedVersion":4,"syncedAt":1.5,"\u0071ueue":[)" + setDone + "]"));
    row(u"queue twice"_s,
        file(text, R"(,"syncedVersion":4,"syncedAt":1.5,"queue":[],"queue":[)" + setDone + "]"));
    // The mark's three bytes are part of the key, so no key here is plainly "queue".
    row(u"a key opened by a byte order mark"_s,
        file(text, ",\"\xEF\xBB\xBFqueue\":[],\"syncedVersion\":4,\"syncedAt\":1.5"));
    row(u"version a fraction"_s, file(text, R"(,"syncedVersion":4.5,"syncedAt":1.5,"queue":[])"));
    row(u"time a string"_s, file(text, R"(,"syncedVersion":4,"syncedAt":"now","queue":[])"));
    // 1e300 is a valid JSON number and fits a double, but is far beyond a 64-bit integer.
    row(u"time out of range"_s, file(text, R"(,"syncedVersion":4,"syncedAt":1e300,"queue":[])"));
    row(u"queue an object"_s, file(text, R"(,"syncedVersion":4,"syncedAt":1.5,"queue":{})"));
    row(u"edit with two keys"_s,
        file(
            text,
            R"(,"syncedVersion":4,"syncedAt":1.5,"queue":[{"SetDone":{"id":"a","done":true},"Delete":{"id":"a"}}])"));
    row(u"strikes odd"_s, file(text, R"(,"syncedVersion":4,"syncedAt":1.5,"queue":[],"strikes":[1])"));
    // With two faults in one file, the outcome can depend on which is met first.
    row(u"faulty baseline and faulty queue"_s, file("5", R"(,"syncedVersion":4,"syncedAt":1.5,"queue":7)"));
    row(u"fault and garbage after"_s, file("5") + "x");
    row(u"a list"_s, "[" + file(text) + "]");
    row(u"not JSON"_s, "wireDocument");
    row(u"cut short"_s, file(text).chopped(1));
    return cases;
}

} // namespace orvella::snapshotcases

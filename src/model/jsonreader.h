#pragma once

#include <QByteArrayView>
#include <QJsonValue>
#include <QString>

#include <exception>
#include <optional>
#include <span>

namespace orvella {

// JSON text read value by value, straight from its bytes, by the caller that
// knows what it expects: no QJsonDocument tree is built. The saved copy of a
// list of thousands of items is read at every start, and building Qt's tree
// and then looking up every key in it cost twice the reading alone.
//
// It takes exactly the text QJsonDocument::fromJson takes, with the same
// values, leniencies included: an unknown escape stands for the byte after the
// backslash, control characters may stand unescaped in strings, a UTF-8 byte
// order mark may open the text, and the document must be an object or an
// array. Anything else throws SyntaxError at once; which fault it was is left
// to Qt's parser (see wirejson::readDocument).
//
// The caller keeps to the grammar: at a value it calls one of the read, skip
// or begin functions; after beginObject()/nextMember() answered true, the key
// is read and the reader stands at that member's value.
class JsonReader
{
public:
    struct SyntaxError : std::exception
    {
        const char *what() const noexcept override { return "not valid JSON"; }
    };

    enum class Kind { Object, Array, String, Number, True, False, Null };

    // Qt's parser drops a U+FEFF that opens a string's UTF-8 bytes (it is
    // taken for a byte-order mark). Texts that go back to the service as they
    // came keep it.
    enum class LeadingMark { Dropped, Kept };

    // The text of a string as it stands between its quotes; `escaped` when it
    // holds a backslash, `ascii` when it holds no byte above 0x7F.
    struct RawString
    {
        QByteArrayView bytes;
        bool escaped = false;
        bool ascii = true;

        // True when the string's text is exactly `text` (plain ASCII).
        bool equals(QByteArrayView text) const;
        // The string's start within its first `most` bytes, never ending
        // inside an escape or a character.
        RawString startOf(qsizetype most) const;
    };

    // A number as Qt's parser keeps it: a 64-bit integer when it is one
    // exactly, otherwise a double.
    struct Number
    {
        bool isInteger = false;
        qint64 integer = 0;
        double real = 0;

        double toDouble() const { return isInteger ? double(integer) : real; }
    };

    explicit JsonReader(QByteArrayView bytes, LeadingMark mark = LeadingMark::Dropped);

    // Past a byte-order mark and whitespace to the document's value, which
    // must open an object or an array.
    void beginDocument();
    // Only whitespace may follow the document's value.
    void endDocument();

    // What the value at the reader is, from its first byte; a byte that opens
    // no value reads as a number, whose reading then fails.
    Kind peek() const;

    // Opens the object at the reader: true when it has a member, whose key is
    // then in `key` and whose value is at the reader.
    bool beginObject(RawString &key);
    // After a member's value: true and the next key, or false past the object's end.
    bool nextMember(RawString &key);
    // Opens the array at the reader: true when an element is at the reader.
    bool beginArray();
    // After an element: true when the next one is at the reader, false past the array's end.
    bool nextElement();

    RawString readRawString();
    QString readString() { return text(readRawString(), m_mark); }
    Number readNumber();
    bool readBoolean();
    void readNull();
    // Reads past the value at the reader, checking it as it goes.
    void skipValue();
    // Reads past the value at the reader, checking it, and gives its bytes as they stand.
    QByteArrayView takeValueBytes();
    // Reads past the value at the reader. When it is an object: true, and in
    // `values` the bytes of the value of each of `keys` as they stand, or
    // nothing where the object lacks the key; a repeated key counts with its
    // last value, as in Qt's document. False when it is not an object.
    bool takeMemberBytes(std::span<const QByteArrayView> keys, std::span<std::optional<QByteArrayView>> values);
    // The same for one member: nothing when the value is not an object or lacks `key`.
    std::optional<QByteArrayView> takeMemberBytes(QByteArrayView key);
    // The value at the reader as Qt's document would hold it.
    QJsonValue readValue();

    LeadingMark leadingMark() const { return m_mark; }

    // The text a raw string stands for.
    static QString text(const RawString &raw, LeadingMark mark = LeadingMark::Dropped);
    // The text of `value`, the bytes of one whole value as takeValueBytes or
    // takeMemberBytes gave them, when it is a string; nothing when it is
    // another kind of value.
    static std::optional<QString> readLoneString(QByteArrayView value, LeadingMark mark = LeadingMark::Dropped);

private:
    [[noreturn]] static void fail();
    bool eatSpace();
    char nextToken();
    void enter();
    void readMember(RawString &key);
    RawString scanString();
    void scanEscape();
    void scanUtf8();

    const char *m_begin;
    const char *m_cursor;
    const char *m_end;
    int m_depth = 0;
    LeadingMark m_mark;
};

} // namespace orvella

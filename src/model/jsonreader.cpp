/*
 * Walks JSON bytes with one cursor, throwing at the first byte that breaks the grammar and
 * otherwise handing out values or views into the caller's bytes, which must outlive those views. A
 * document is read from beginDocument() to endDocument(), with begin and next calls stepping
 * through containers and one read or skip call for each value inside. Scanning and decoding are
 * apart: scanString() checks escapes and UTF-8 and notes what it saw, and text() later decodes on
 * the strength of that check. m_depth counts the open containers, so each one entered has to be
 * walked to its end.
 */
#include "model/jsonreader.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLatin1StringView>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace orvella {

namespace {

// Qt's parser refuses deeper documents.
constexpr int nestingLimit = 1024;

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// True when one of the eight bytes ends a plain run of a string: a quote, a
// backslash or a byte above 0x7F.
bool endsPlainRun(std::uint64_t word)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    // A byte xored with the one sought becomes zero. Taking 1 from a zero byte sets its top bit,
    // and ~v rules out bytes that had it set before. For a quote, 0x22 ^ 0x22 is 0 and 0 - 1 gives
    // 0xFF, so 0x80 is left; for 'a', 0x43 - 1 is 0x42 and nothing is left. A borrow can also mark
    // the byte above a real match, which does not change the answer for the whole word.
    const auto hasZeroByte = [](std::uint64_t v) {
        return (v - ones) & ~v & highs;
    };
    return ((hasZeroByte(word ^ (ones * '"')) | hasZeroByte(word ^ (ones * '\\')) | (word & highs))) != 0;
}

// A double that is exactly a 64-bit integer, as Qt's parser decides it.
bool exactInteger(double value, qint64 &integer)
{
    constexpr double supremum = 9223372036854775808.0; // 2^63
    // 2^63 is the first double too big for a qint64. It is kept out, with NaN, before the cast,
    // which is undefined for such values.
    if (std::isnan(value) || value < double(std::numeric_limits<qint64>::min()) || value >= supremum)
        return false;
    integer = qint64(value);
    // The cast cut off any fraction, so 1.5 became 1 and fails here, while 1000.0 passes and
    // negative zero passes as 0.
    return double(integer) == value;
}

// The code point of a UTF-8 sequence the reader has already checked, and its length.
char32_t decodeChecked(const unsigned char *p, int &length)
{
    // The lead byte alone gives the length and nothing is checked against the end, so this is only
    // for sequences scanUtf8() let through. C3 A9 gives 3 << 6 | 0x29, which is 0xE9.
    const unsigned char lead = p[0];
    if (lead < 0xE0) {
        length = 2;
        return char32_t(lead & 0x1F) << 6 | (p[1] & 0x3F);
    }
    if (lead < 0xF0) {
        length = 3;
        return char32_t(lead & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    }
    length = 4;
    return char32_t(lead & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 |
        (p[3] & 0x3F);
}

} // namespace

bool JsonReader::RawString::equals(QByteArrayView text) const
{
    if (!escaped)
        return bytes == text;
    return JsonReader::text(*this) == QLatin1StringView(text);
}

JsonReader::JsonReader(QByteArrayView bytes, LeadingMark mark)
    : m_begin(bytes.data())
    , m_cursor(bytes.data())
    , m_end(bytes.data() + bytes.size())
    , m_mark(mark)
{
}

void JsonReader::fail()
{
    throw SyntaxError();
}

bool JsonReader::eatSpace()
{
    while (m_cursor < m_end) {
        const char c = *m_cursor;
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            break;
        ++m_cursor;
    }
    return m_cursor < m_end;
}

// Skips whitespace and takes one byte of punctuation. The end of the text and any other byte both
// give 0, which no caller accepts.
char JsonReader::nextToken()
{
    if (!eatSpace())
        return 0;
    const char token = *m_cursor++;
    switch (token) {
    case '[':
    case '{':
    case ':':
    case ',':
    case ']':
    case '}':
    case '"':
        return token;
    default:
        return 0;
    }
}

void JsonReader::enter()
{
    // The 1024th open container is still accepted and the next one fails. The limit also bounds
    // how deep skipValue() can recurse.
    if (++m_depth > nestingLimit)
        fail();
}

void JsonReader::beginDocument()
{
    if (m_end - m_cursor > 3 && std::memcmp(m_cursor, "\xEF\xBB\xBF", 3) == 0)
        m_cursor += 3;
    if (!eatSpace() || (*m_cursor != '{' && *m_cursor != '['))
        fail();
}

void JsonReader::endDocument()
{
    if (eatSpace())
        fail();
}

// Reads *m_cursor without a bounds check, so a byte must be there: beginDocument(), readMember(),
// beginArray() and nextElement() see to that before they hand over a value.
JsonReader::Kind JsonReader::peek() const
{
    switch (*m_cursor) {
    case '{':
        return Kind::Object;
    case '[':
        return Kind::Array;
    case '"':
        return Kind::String;
    case 't':
        return Kind::True;
    case 'f':
        return Kind::False;
    case 'n':
        return Kind::Null;
    default:
        return Kind::Number;
    }
}

bool JsonReader::beginObject(RawString &key)
{
    if (*m_cursor != '{')
        fail();
    ++m_cursor;
    enter();
    switch (nextToken()) {
    case '"':
        readMember(key);
        return true;
    // An empty object is closed here and gives its level back at once, so nextMember() must not be
    // called after a false answer.
    case '}':
        --m_depth;
        return false;
    default:
        fail();
    }
}

bool JsonReader::nextMember(RawString &key)
{
    switch (nextToken()) {
    case ',':
        if (nextToken() != '"')
            fail();
        readMember(key);
        return true;
    case '}':
        --m_depth;
        return false;
    default:
        fail();
    }
}

void JsonReader::readMember(RawString &key)
{
    // nextToken() has already taken the opening quote, which scanString() expects to find at the
    // cursor.
    --m_cursor;
    key = readRawString();
    if (nextToken() != ':' || !eatSpace())
        fail();
}

bool JsonReader::beginArray()
{
    if (*m_cursor != '[')
        fail();
    ++m_cursor;
    enter();
    if (!eatSpace())
        fail();
    if (*m_cursor == ']') {
        ++m_cursor;
        --m_depth;
        return false;
    }
    return true;
}

bool JsonReader::nextElement()
{
    switch (nextToken()) {
    case ',':
        // Only the presence of a byte is checked. In [1,] the ] is then at the reader, peek()
        // calls it a number and readNumber() fails on it.
        if (!eatSpace())
            fail();
        return true;
    case ']':
        --m_depth;
        return false;
    default:
        fail();
    }
}

JsonReader::RawString JsonReader::readRawString()
{
    const RawString raw = scanString();
    // Qt's parser refuses a string that ends the text, even a well-closed one.
    if (m_cursor >= m_end)
        fail();
    return raw;
}

// The string at the reader, which it reads past.
JsonReader::RawString JsonReader::scanString()
{
    if (*m_cursor != '"')
        fail();
    const char *start = ++m_cursor;
    RawString raw;
    for (;;) {
        // Most of a string is plain ASCII: step over it eight bytes at a time.
        while (m_end - m_cursor >= 8) {
            std::uint64_t word;
            std::memcpy(&word, m_cursor, sizeof word);
            // The word only tells that such a byte is somewhere in it. The code below takes one
            // byte, and the outer loop then tries a word again.
            if (endsPlainRun(word))
                break;
            m_cursor += 8;
        }
        if (m_cursor >= m_end)
            fail();
        const auto c = static_cast<unsigned char>(*m_cursor);
        if (c == '"')
            break;
        if (c == '\\') {
            raw.escaped = true;
            scanEscape();
        } else if (c < 0x80) {
            ++m_cursor;
        } else {
            raw.ascii = false;
            scanUtf8();
        }
    }
    raw.bytes = QByteArrayView(start, m_cursor - start);
    ++m_cursor;
    return raw;
}

void JsonReader::scanEscape()
{
    ++m_cursor;
    if (m_cursor >= m_end)
        fail();
    // The byte after the backslash is passed over whatever it is, so an escaped quote does not end
    // the string. When it begins a longer character, as in a backslash before C3 A9, the A9 left
    // behind reaches scanUtf8() as a lead byte and fails.
    if (*m_cursor++ != 'u')
        return; // any other escaped byte stands for itself, as in Qt
    if (m_end - m_cursor < 4)
        fail();
    for (int i = 0; i < 4; ++i) {
        if (hexValue(m_cursor[i]) < 0)
            fail();
    }
    m_cursor += 4;
}

// One UTF-8 sequence, under Qt's rules: no overlong form, no surrogate,
// nothing above U+10FFFF, no sequence cut short.
void JsonReader::scanUtf8()
{
    const auto *p = reinterpret_cast<const unsigned char *>(m_cursor);
    const auto *end = reinterpret_cast<const unsigned char *>(m_end);
    const unsigned char lead = *p;
    int length = 0;
    char32_t least = 0;
    char32_t code = 0;
    if (lead <= 0xC1) {
        fail();
    } else if (lead < 0xE0) {
        length = 2;
        least = 0x80;
        code = lead & 0x1F;
    } else if (lead < 0xF0) {
        length = 3;
        least = 0x800;
        code = lead & 0x0F;
    } else if (lead < 0xF5) {
        length = 4;
        least = 0x10000;
        code = lead & 0x07;
    } else {
        fail();
    }
    if (end - p < length)
        fail();
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            fail();
        code = code << 6 | (p[i] & 0x3F);
    }
    // The shape is right by now, so this judges the value: E0 80 80 gives 0, below 0x800 and so
    // overlong; ED A0 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000, past the last
    // code point.
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        fail();
    m_cursor += length;
}

JsonReader::RawString JsonReader::RawString::startOf(qsizetype most) const
{
    if (bytes.size() <= most)
        return *this;
    // The bytes were checked as they were scanned: each escape and each
    // character is whole, so stepping over them needs no more checks.
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *p = begin;
    const auto *end = begin + most;
    while (p < end) {
        qsizetype step = 1;
        if (*p == '\\')
            step = p[1] == 'u' ? 6 : 2;
        else if (*p >= 0xF0)
            step = 4;
        else if (*p >= 0xE0)
            step = 3;
        else if (*p >= 0xC0)
            step = 2;
        if (p + step > end)
            break;
        p += step;
    }
    RawString start = *this;
    start.bytes = bytes.first(p - begin);
    return start;
}

QString JsonReader::text(const RawString &raw, LeadingMark mark)
{
    // `mark` matters only for a string without escapes: one with a backslash goes through the
    // loop, which keeps a leading U+FEFF under either setting.
    const bool opensWithMark = !raw.ascii && raw.bytes.startsWith("\xef\xbb\xbf");
    if (!raw.escaped && raw.ascii)
        return QString::fromLatin1(raw.bytes);
    // QString::fromUtf8 takes the mark for a byte-order mark and drops it; the
    // loop below keeps every character.
    if (!raw.escaped && !(opensWithMark && mark == LeadingMark::Kept))
        return QString::fromUtf8(raw.bytes);
    // Never more UTF-16 units than bytes: an escape or a sequence of two to
    // four bytes gives one unit, or two for four bytes.
    QString text(raw.bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    const auto *p = reinterpret_cast<const unsigned char *>(raw.bytes.data());
    const auto *end = p + raw.bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c == '\\') {
            const unsigned char escaped = p[1];
            p += 2;
            switch (escaped) {
            case 'b':
                *out++ = QChar(0x08);
                break;
            case 'f':
                *out++ = QChar(0x0C);
                break;
            case 'n':
                *out++ = QChar(0x0A);
                break;
            case 'r':
                *out++ = QChar(0x0D);
                break;
            case 't':
                *out++ = QChar(0x09);
                break;
            case 'u': {
                char16_t unit = 0;
                for (int i = 0; i < 4; ++i)
                    unit = char16_t(unit << 4 | hexValue(char(p[i])));
                p += 4;
                *out++ = QChar(unit);
                break;
            }
            default:
                *out++ = QChar(char16_t(escaped));
                break;
            }
        } else if (c < 0x80) {
            *out++ = QChar(char16_t(c));
            ++p;
        } else {
            int length = 0;
            const char32_t code = decodeChecked(p, length);
            p += length;
            if (QChar::requiresSurrogates(code)) {
                *out++ = QChar(QChar::highSurrogate(code));
                *out++ = QChar(QChar::lowSurrogate(code));
            } else {
                *out++ = QChar(char16_t(code));
            }
        }
    }
    text.truncate(out - text.constData());
    return text;
}

JsonReader::Number JsonReader::readNumber()
{
    // The same scan as Qt's parser, and the same conversions after it, so
    // that the same texts read and read as the same values.
    const char *start = m_cursor;
    const char *p = m_cursor;
    bool isInteger = true;
    if (p < m_end && *p == '-')
        ++p;
    // After a leading 0 no more whole digits are taken, so 01 stops at the 1, which then fails as
    // the next token.
    if (p < m_end && *p == '0') {
        ++p;
    } else {
        while (p < m_end && isAsciiDigit(*p))
            ++p;
    }
    if (p < m_end && *p == '.') {
        ++p;
        while (p < m_end && isAsciiDigit(*p)) {
            // A fraction of zeros leaves the flag up, but toLongLong() refuses the dot in 1.0, and
            // exactInteger() then makes it 1 from the double.
            isInteger = isInteger && *p == '0';
            ++p;
        }
    }
    if (p < m_end && (*p == 'e' || *p == 'E')) {
        isInteger = false;
        ++p;
        if (p < m_end && (*p == '-' || *p == '+'))
            ++p;
        while (p < m_end && isAsciiDigit(*p))
            ++p;
    }
    // A number at the very end cannot belong to a whole document, as its container still has to
    // close.
    if (p >= m_end)
        fail();
    m_cursor = p;

    const QByteArray text = QByteArray::fromRawData(start, p - start);
    Number number;
    bool ok = false;
    // Integers are tried first because a double is not exact for every integer past 2^53. One too
    // big, such as 9223372036854775808, fails here and is kept as a double.
    if (isInteger) {
        const qlonglong integer = text.toLongLong(&ok);
        if (ok) {
            number.isInteger = true;
            number.integer = integer;
            return number;
        }
    }
    // Text with no digits, such as a lone minus or the empty run left by a byte that opens no
    // value, fails here.
    const double real = text.toDouble(&ok);
    if (!ok)
        fail();
    number.isInteger = exactInteger(real, number.integer);
    number.real = number.isInteger ? 0 : real;
    return number;
}

bool JsonReader::readBoolean()
{
    if (*m_cursor == 't') {
        if (m_end - m_cursor < 5 || std::memcmp(m_cursor, "true", 4) != 0)
            fail();
        m_cursor += 4;
        return true;
    }
    if (*m_cursor == 'f') {
        if (m_end - m_cursor < 6 || std::memcmp(m_cursor, "false", 5) != 0)
            fail();
        m_cursor += 5;
        return false;
    }
    fail();
}

void JsonReader::readNull()
{
    if (m_end - m_cursor < 5 || std::memcmp(m_cursor, "null", 4) != 0)
        fail();
    m_cursor += 4;
}

// Recurses into nested values through the same begin, next and read functions a caller would use,
// so skipped text is checked as strictly as text that is read.
void JsonReader::skipValue()
{
    switch (peek()) {
    case Kind::Object: {
        RawString key;
        for (bool more = beginObject(key); more; more = nextMember(key))
            skipValue();
        return;
    }
    case Kind::Array:
        for (bool more = beginArray(); more; more = nextElement())
            skipValue();
        return;
    case Kind::String:
        readRawString();
        return;
    case Kind::Number:
        readNumber();
        return;
    case Kind::True:
    case Kind::False:
        readBoolean();
        return;
    case Kind::Null:
        readNull();
        return;
    }
}

QByteArrayView JsonReader::takeValueBytes()
{
    // The view runs from the value's first byte to its last and points into the reader's own
    // bytes; nothing is copied.
    const char *start = m_cursor;
    skipValue();
    return QByteArrayView(start, m_cursor - start);
}

// `values` needs a slot for each of `keys`. Only the slots of keys that turn up are written, so
// they must come in empty for an absent key to read as nothing. With {"a":1,"b":2,"a":3} and the
// key a, the slot gets 1 and then 3.
bool JsonReader::takeMemberBytes(std::span<const QByteArrayView> keys, std::span<std::optional<QByteArrayView>> values)
{
    if (peek() != Kind::Object) {
        skipValue();
        return false;
    }
    RawString key;
    for (bool more = beginObject(key); more; more = nextMember(key)) {
        const auto at = std::find_if(keys.begin(), keys.end(), [&](QByteArrayView name) { return key.equals(name); });
        if (at == keys.end())
            skipValue();
        else
            values[std::size_t(at - keys.begin())] = takeValueBytes();
    }
    return true;
}

std::optional<QByteArrayView> JsonReader::takeMemberBytes(QByteArrayView key)
{
    std::optional<QByteArrayView> value;
    takeMemberBytes(std::span(&key, 1), std::span(&value, 1));
    return value;
}

std::optional<QString> JsonReader::readLoneString(QByteArrayView value, LeadingMark mark)
{
    JsonReader in(value, mark);
    if (!in.eatSpace() || in.peek() != Kind::String)
        return std::nullopt;
    // scanString() is used rather than readRawString(), since these bytes may end at the closing
    // quote.
    const RawString raw = in.scanString();
    if (in.eatSpace())
        fail();
    return text(raw, mark);
}

QJsonValue JsonReader::readValue()
{
    switch (peek()) {
    case Kind::Object:
    case Kind::Array: {
        // Qt's document keeps some texts as they stood in the bytes (a key
        // opened by U+FEFF, for one, is found only under that mark but listed
        // without it), so a container is handed to Qt's parser, once the
        // reader has checked it.
        const char *start = m_cursor;
        // Finds where the container ends, so that fromJson() gets that part alone, straight from
        // the reader's bytes.
        skipValue();
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromRawData(start, m_cursor - start));
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    }
    case Kind::String:
        return readString();
    case Kind::Number: {
        const Number number = readNumber();
        return number.isInteger ? QJsonValue(number.integer) : QJsonValue(number.real);
    }
    case Kind::True:
    case Kind::False:
        return readBoolean();
    case Kind::Null:
        readNull();
        return QJsonValue(QJsonValue::Null);
    }
    return {};
}

} // namespace orvella

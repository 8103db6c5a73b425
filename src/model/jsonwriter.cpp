/*
 * Builds JSON text as UTF-8 in one buffer, m_bytes, which may be longer than the text so far:
 * m_cursor is where the next byte goes, m_limit is the buffer's end, and take() cuts off the spare
 * bytes. The caller keeps the grammar by calling key() before each member's value and element()
 * before each array element; those two place the commas, and the value writers place none. Strings
 * are written so that a lone surrogate or U+FEFF reads back unchanged.
 */
#include "model/jsonwriter.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

namespace orvella {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";
constexpr char base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr char16_t byteOrderMark = 0xfeff;

bool needsEscape(char16_t c)
{
    return c < 0x20 || c == u'"' || c == u'\\';
}

} // namespace

void JsonWriter::reserve(qsizetype size)
{
    room(size);
}

void JsonWriter::grow(qsizetype size)
{
    // `used` is taken first because resize() may move the bytes, which leaves both pointers stale
    // until they are set again. With 256 bytes full and 6 more asked for, doubling gives 512, not
    // 262, so growth stays rare.
    const qsizetype used = written();
    m_bytes.resize(std::max({used + size, 2 * m_bytes.size(), qsizetype(256)}));
    m_cursor = m_bytes.data() + used;
    m_limit = m_bytes.data() + m_bytes.size();
}

void JsonWriter::put(const char *text, qsizetype size)
{
    room(size);
    std::memcpy(m_cursor, text, size_t(size));
    m_cursor += size;
}

QByteArray JsonWriter::take()
{
    m_bytes.resize(written());
    m_cursor = m_limit = nullptr;
    m_first = true;
    return std::exchange(m_bytes, QByteArray());
}

void JsonWriter::separate()
{
    // One flag serves all depths. Opening a container sets it and closing one clears it, since the
    // closed container is itself an entry of its parent: in {"a":[],"b":1} the ] clears it, and b
    // gets its comma.
    if (!m_first)
        put(',');
    m_first = false;
}

void JsonWriter::beginObject()
{
    put('{');
    m_first = true;
}

void JsonWriter::endObject()
{
    put('}');
    m_first = false;
}

void JsonWriter::beginArray()
{
    put('[');
    m_first = true;
}

void JsonWriter::endArray()
{
    put(']');
    m_first = false;
}

void JsonWriter::key(QLatin1StringView name)
{
    separate();
    string(name);
    put(':');
}

void JsonWriter::element()
{
    separate();
}

// The escape of a character that may not stand in a JSON string as it is.
void JsonWriter::escape(char16_t c)
{
    room(6);
    *m_cursor++ = '\\';
    switch (c) {
    case u'"':
        *m_cursor++ = '"';
        return;
    case u'\\':
        *m_cursor++ = '\\';
        return;
    case u'\b':
        *m_cursor++ = 'b';
        return;
    case u'\f':
        *m_cursor++ = 'f';
        return;
    case u'\n':
        *m_cursor++ = 'n';
        return;
    case u'\r':
        *m_cursor++ = 'r';
        return;
    case u'\t':
        *m_cursor++ = 't';
        return;
    default:
        *m_cursor++ = 'u';
        for (int shift = 12; shift >= 0; shift -= 4)
            *m_cursor++ = hexDigits[(c >> shift) & 0xf];
    }
}

void JsonWriter::string(QStringView text)
{
    put('"');
    const char16_t *c = text.utf16();
    const char16_t *const end = c + text.size();
    while (c != end) {
        const char16_t u = *c++;
        // Four bytes is the most one step below writes.
        room(4);
        if (u < 0x80) {
            if (needsEscape(u))
                escape(u);
            else
                *m_cursor++ = char(u);
        } else if (u < 0x800) {
            *m_cursor++ = char(0xc0 | (u >> 6));
            *m_cursor++ = char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u) && c != end && QChar::isLowSurrogate(*c)) {
            // The low half is taken here too, so the loop does not meet it again. D83D DE00 gives
            // U+1F600, written as F0 9F 98 80.
            const char32_t point = QChar::surrogateToUcs4(u, *c++);
            *m_cursor++ = char(0xf0 | (point >> 18));
            *m_cursor++ = char(0x80 | ((point >> 12) & 0x3f));
            *m_cursor++ = char(0x80 | ((point >> 6) & 0x3f));
            *m_cursor++ = char(0x80 | (point & 0x3f));
        } else if (QChar::isSurrogate(u) || u == byteOrderMark) {
            // Kept as its escape, so that it reads back unchanged: a lone
            // surrogate is no character, and Qt's reader drops a raw U+FEFF.
            escape(u);
        } else {
            *m_cursor++ = char(0xe0 | (u >> 12));
            *m_cursor++ = char(0x80 | ((u >> 6) & 0x3f));
            *m_cursor++ = char(0x80 | (u & 0x3f));
        }
    }
    put('"');
}

void JsonWriter::string(QLatin1StringView text)
{
    put('"');
    const char *c = text.data();
    const char *const end = c + text.size();
    while (c != end) {
        // Runs that need nothing done go in one piece.
        const char *run = c;
        while (c != end && uchar(*c) < 0x80 && !needsEscape(char16_t(*c)))
            ++c;
        put(run, c - run);
        if (c == end)
            break;
        // uchar comes first because a signed char would turn 0xE9 into 0xFFE9. Latin-1 ends at
        // 0xFF, so two bytes are enough: 0xE9 becomes C3 A9.
        const auto u = char16_t(uchar(*c++));
        if (u < 0x80) {
            escape(u);
        } else {
            put(char(0xc0 | (u >> 6)));
            put(char(0x80 | (u & 0x3f)));
        }
    }
    put('"');
}

void JsonWriter::base64String(QByteArrayView data)
{
    const qsizetype groups = (data.size() + 2) / 3;
    // Room for the whole result and its quotes is asked for once, so the characters below go in
    // unchecked. Five bytes make (5 + 2) / 3 = 2 groups, eight characters.
    room(4 * groups + 2);
    *m_cursor++ = '"';
    const auto *in = reinterpret_cast<const uchar *>(data.data());
    const uchar *const whole = in + data.size() / 3 * 3;
    for (; in != whole; in += 3) {
        const unsigned bits = unsigned(in[0]) << 16 | unsigned(in[1]) << 8 | in[2];
        *m_cursor++ = base64Digits[bits >> 18];
        *m_cursor++ = base64Digits[(bits >> 12) & 0x3f];
        *m_cursor++ = base64Digits[(bits >> 6) & 0x3f];
        *m_cursor++ = base64Digits[bits & 0x3f];
    }
    const qsizetype rest = data.size() % 3;
    if (rest != 0) {
        // Missing bytes count as zero bits and = fills the group: the single byte 0x4D gives the
        // digits 19 and 16, so TQ==.
        const unsigned bits = unsigned(in[0]) << 16 | (rest == 2 ? unsigned(in[1]) << 8 : 0);
        *m_cursor++ = base64Digits[bits >> 18];
        *m_cursor++ = base64Digits[(bits >> 12) & 0x3f];
        *m_cursor++ = rest == 2 ? base64Digits[(bits >> 6) & 0x3f] : '=';
        *m_cursor++ = '=';
    }
    *m_cursor++ = '"';
}

void JsonWriter::integer(qint64 value)
{
    // The longest qint64 takes 20 characters, 19 digits and a minus sign, so to_chars() cannot run
    // out of room and its error is not looked at.
    room(24);
    m_cursor = std::to_chars(m_cursor, m_limit, value).ptr;
}

void JsonWriter::boolean(bool value)
{
    if (value)
        put("true", 4);
    else
        put("false", 5);
}

void JsonWriter::json(const QJsonValue &value)
{
    // QJsonDocument writes only arrays and objects: the value is written as
    // the one element of an array, and the brackets are left off.
    const QByteArray text = compactJson(QJsonDocument(QJsonArray {value}));
    put(text.constData() + 1, text.size() - 2);
}

QByteArray compactJson(const QJsonDocument &document)
{
    // json() also writes through here, so a U+FEFF inside an embedded value is escaped just as
    // string() escapes it.
    QByteArray text = document.toJson(QJsonDocument::Compact);
    // Outside strings the text is ASCII, and in UTF-8 these three bytes are
    // U+FEFF and nothing else.
    return text.replace("\xef\xbb\xbf", "\\ufeff");
}

} // namespace orvella

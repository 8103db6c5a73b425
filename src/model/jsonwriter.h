#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QStringView>

namespace orvella {

// Compact JSON text written straight to bytes. The saved copy of a list of
// thousands of items is written after every load; building a QJsonObject tree
// first and then serialising it cost several times the whole read.
//
// Strings are escaped as QJsonDocument escapes them: quote, backslash and
// control characters, and a lone surrogate as \uXXXX; U+FEFF is written as its
// escape too (see compactJson); everything else is UTF-8.
// The caller writes a well-formed sequence: key() before each value of an
// object, element() before each value of an array.
class JsonWriter
{
public:
    JsonWriter() = default;
    // It writes through pointers into its own buffer.
    JsonWriter(const JsonWriter &) = delete;
    JsonWriter &operator=(const JsonWriter &) = delete;

    // Room for about `size` bytes, when the caller knows the text is large.
    void reserve(qsizetype size);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The key of the next value of the current object.
    void key(QLatin1StringView name);
    // Starts the next value of the current array.
    void element();

    void string(QStringView text);
    void string(QLatin1StringView text);
    // The base64 text of `data` as a string, as QByteArray::toBase64() writes it.
    void base64String(QByteArrayView data);
    void integer(qint64 value);
    void boolean(bool value);
    // Any value, as QJsonDocument writes it.
    void json(const QJsonValue &value);

    // The text written; the writer is empty afterwards.
    QByteArray take();

private:
    void put(char c)
    {
        if (m_cursor == m_limit)
            grow(1);
        *m_cursor++ = c;
    }
    void put(const char *text, qsizetype size);
    // Makes room for at least `size` more bytes.
    void room(qsizetype size)
    {
        if (m_limit - m_cursor < size)
            grow(size);
    }
    void grow(qsizetype size);
    qsizetype written() const { return m_cursor ? m_cursor - m_bytes.constData() : 0; }
    void separate();
    void escape(char16_t c);

    QByteArray m_bytes;
    char *m_cursor = nullptr;
    char *m_limit = nullptr;
    bool m_first = true;
};

// Compact JSON text of a document as QJsonDocument writes it, except that
// U+FEFF is written as the escape "\ufeff": Qt's reader drops the raw
// character when it opens a string, so a text would not read back as written.
QByteArray compactJson(const QJsonDocument &document);

} // namespace orvella

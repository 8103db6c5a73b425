#pragma once

// The strict reader and writer behind every record of the service's JSON.
//
// A record lists its fields once, in a table of (key, member) pairs:
//
//     static constexpr std::string_view wireName = "WireLink";
//     static constexpr auto fields = std::tuple {field("label", &WireLink::label), ...};
//
// and that one table drives decoding, encoding, equality and hashing.
// A member of type std::optional<T> is an optional key: missing and null both
// read as absent, and an absent value is never written. Every other member is
// a required key: missing, null or a value of the wrong JSON type fails.
// Keys the table does not list are ignored and not kept. Objects are only
// ever read through const access, which never inserts a key.
//
// Records are aggregates. Optional members start absent ({}); required members
// have no default, so a designated initialiser that leaves one out does not
// compile (-Wmissing-field-initializers is an error here). Build records with
// braces, never default-initialised.

#include "model/decodingerror.h"
#include "model/jsonreader.h"
#include "model/jsonwriter.h"
#include "model/servicetext.h"
#include "model/valuehash.h"
#include "model/wireenum.h"
#include "model/wirefield.h"
#include "model/wirejsonread.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>
#include <tuple>

namespace orvella {

namespace wirejson {

// The JSON text as one value; fails with a data-corrupted error when it is not JSON.
QJsonValue parse(const QByteArray &bytes);
QByteArray write(const QJsonObject &object);

[[noreturn]] void throwTypeMismatch(const char *expected, const QJsonValue &found);
[[noreturn]] void throwMissingKey();
[[noreturn]] void throwNullValue();

inline QLatin1StringView keyView(std::string_view key)
{
    return QLatin1StringView(key.data(), qsizetype(key.size()));
}

inline QString latin1(std::string_view text)
{
    return keyView(text).toString();
}

} // namespace wirejson

// How one value type travels: decode(const QJsonValue &) and encode(const T &);
// optionally read(JsonReader &), the same reading straight from the bytes (a
// type without it reads its value through decode), and write(JsonWriter &,
// const T &), the same JSON written straight to bytes (a type without it is
// written through encode).
template<typename T>
struct WireCodec;

namespace wirejson {

template<typename Codec, typename T>
void writeWith(JsonWriter &out, const T &value)
{
    if constexpr (requires { Codec::write(out, value); })
        Codec::write(out, value);
    else
        out.json(Codec::encode(value));
}

template<typename T>
void writeValue(JsonWriter &out, const T &value)
{
    writeWith<WireCodec<T>>(out, value);
}

} // namespace wirejson

// Every text is cut to ServiceText::fieldLimit characters as it is read; of a
// longer one, only the start is ever turned into text.
template<>
struct WireCodec<QString>
{
    static QString decode(const QJsonValue &json)
    {
        if (!json.isString())
            wirejson::throwTypeMismatch("a string", json);
        return ServiceText::capped(json.toString(), ServiceText::fieldLimit);
    }
    static QString read(JsonReader &in)
    {
        if (in.peek() != JsonReader::Kind::String)
            wirejson::refuseValue(in, "a string");
        // An escape takes at most six bytes for each code unit it stands for.
        constexpr qsizetype enoughBytes = 6 * (ServiceText::fieldLimit + 16);
        const JsonReader::RawString raw = in.readRawString().startOf(enoughBytes);
        return ServiceText::capped(JsonReader::text(raw, in.leadingMark()), ServiceText::fieldLimit);
    }
    static QJsonValue encode(const QString &value) { return value; }
    static void write(JsonWriter &out, const QString &value) { out.string(value); }
};

template<>
struct WireCodec<bool>
{
    static bool decode(const QJsonValue &json)
    {
        if (!json.isBool())
            wirejson::throwTypeMismatch("a boolean", json);
        return json.toBool();
    }
    static bool read(JsonReader &in)
    {
        const JsonReader::Kind kind = in.peek();
        if (kind != JsonReader::Kind::True && kind != JsonReader::Kind::False)
            wirejson::refuseValue(in, "a boolean");
        return in.readBoolean();
    }
    static QJsonValue encode(bool value) { return value; }
    static void write(JsonWriter &out, bool value) { out.boolean(value); }
};

// 64-bit signed integers; a number with a fraction or out of range fails.
template<>
struct WireCodec<qint64>
{
    static qint64 decode(const QJsonValue &json);
    static qint64 read(JsonReader &in);
    static QJsonValue encode(qint64 value) { return value; }
    static void write(JsonWriter &out, qint64 value) { out.integer(value); }
};

// A count or an amount: never below zero, nor beyond the largest integer
// the service's JSON carries exactly (2^53 - 1). Anything else is a reply
// that does not read.
struct CountNumber
{
    static constexpr qint64 largest = (qint64(1) << 53) - 1;
    static qint64 decode(const QJsonValue &json);
    static qint64 read(JsonReader &in);
    static QJsonValue encode(qint64 value) { return value; }
    static void write(JsonWriter &out, qint64 value) { out.integer(value); }
};

template<WireEnum E>
struct WireCodec<E>
{
    static E decode(const QJsonValue &json) { return decodeWireEnum<E>(json); }
    static E read(JsonReader &in)
    {
        if (in.peek() != JsonReader::Kind::String) {
            in.skipValue();
            throw wireEnumNotText<E>();
        }
        const JsonReader::RawString raw = in.readRawString();
        if (!raw.escaped) {
            for (const auto &c : WireEnumTraits<E>::cases) {
                if (raw.bytes == QByteArrayView(c.text.data(), qsizetype(c.text.size())))
                    return c.value;
            }
        }
        const QString text = JsonReader::text(raw);
        if (const auto value = fromRawValue<E>(text))
            return *value;
        throw wireEnumUnknown<E>(text);
    }
    static QJsonValue encode(E value) { return encodeWireEnum(value); }
    static void write(JsonWriter &out, E value) { out.string(wirejson::keyView(wireText(value))); }
};

template<typename T>
struct WireCodec<QList<T>>
{
    static QList<T> decode(const QJsonValue &json)
    {
        if (!json.isArray())
            wirejson::throwTypeMismatch("an array", json);
        const QJsonArray array = json.toArray();
        QList<T> values;
        values.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            try {
                values.append(WireCodec<T>::decode(array.at(i)));
            } catch (const DecodingError &error) {
                throw error.within(u'[' + QString::number(i) + u']');
            }
        }
        return values;
    }
    static QList<T> read(JsonReader &in)
    {
        if (in.peek() != JsonReader::Kind::Array)
            wirejson::refuseValue(in, "an array");
        QList<T> values;
        qsizetype index = 0;
        for (bool more = in.beginArray(); more; more = in.nextElement(), ++index) {
            try {
                values.append(wirejson::readValue<T>(in));
            } catch (const DecodingError &error) {
                // The first fault is the one told; the rest need only be JSON.
                while (in.nextElement())
                    in.skipValue();
                throw error.within(u'[' + QString::number(index) + u']');
            }
        }
        return values;
    }
    static QJsonValue encode(const QList<T> &values)
    {
        QJsonArray array;
        for (const T &value : values)
            array.append(WireCodec<T>::encode(value));
        return array;
    }
    static void write(JsonWriter &out, const QList<T> &values)
    {
        out.beginArray();
        for (const T &value : values) {
            out.element();
            wirejson::writeValue(out, value);
        }
        out.endArray();
    }
};

namespace wirejson {

// One required key of an object: missing, null or of the wrong type fails,
// and the error names the key (".key: ...").
template<typename T, typename Codec = WireCodec<T>>
T required(const QJsonObject &object, std::string_view key)
{
    try {
        const auto found = object.constFind(keyView(key));
        if (found == object.constEnd())
            throwMissingKey();
        const QJsonValue json = found.value();
        if (json.isNull())
            throwNullValue();
        return Codec::decode(json);
    } catch (const DecodingError &error) {
        throw error.within(u'.' + latin1(key));
    }
}

// One optional key: missing and null are absent; a present value of the wrong type fails.
template<typename T, typename Codec = WireCodec<T>>
std::optional<T> optional(const QJsonObject &object, std::string_view key)
{
    try {
        const auto found = object.constFind(keyView(key));
        if (found == object.constEnd())
            return std::nullopt;
        const QJsonValue json = found.value();
        if (json.isNull())
            return std::nullopt;
        return Codec::decode(json);
    } catch (const DecodingError &error) {
        throw error.within(u'.' + latin1(key));
    }
}

template<typename R, typename T, typename Codec>
void readKey(const QJsonObject &object, const WireField<R, T, Codec> &f, R &record)
{
    record.*f.member = required<T, Codec>(object, f.key);
}

template<typename R, typename T, typename Codec>
void readKey(const QJsonObject &object, const WireField<R, std::optional<T>, Codec> &f, R &record)
{
    record.*f.member = optional<T, Codec>(object, f.key);
}

template<typename R, typename T, typename Codec>
void writeKey(QJsonObject &object, const WireField<R, T, Codec> &f, const R &record)
{
    object.insert(keyView(f.key), Codec::encode(record.*f.member));
}

template<typename R, typename T, typename Codec>
void writeKey(QJsonObject &object, const WireField<R, std::optional<T>, Codec> &f, const R &record)
{
    if (const auto &value = record.*f.member)
        object.insert(keyView(f.key), Codec::encode(*value));
}

template<typename R, typename T, typename Codec>
void writeKey(JsonWriter &out, const WireField<R, T, Codec> &f, const R &record)
{
    out.key(keyView(f.key));
    writeWith<Codec>(out, record.*f.member);
}

template<typename R, typename T, typename Codec>
void writeKey(JsonWriter &out, const WireField<R, std::optional<T>, Codec> &f, const R &record)
{
    if (const auto &value = record.*f.member) {
        out.key(keyView(f.key));
        writeWith<Codec>(out, *value);
    }
}

} // namespace wirejson

template<WireRecord R>
struct WireCodec<R>
{
    static R decode(const QJsonValue &json)
    {
        if (!json.isObject())
            wirejson::throwTypeMismatch("an object", json);
        const QJsonObject object = json.toObject();
        R record {};
        std::apply([&](const auto &...f) { (wirejson::readKey(object, f, record), ...); }, R::fields);
        return record;
    }

    static R read(JsonReader &in) { return wirejson::readRecord<R>(in); }

    static QJsonValue encode(const R &record) { return encodeObject(record); }

    static QJsonObject encodeObject(const R &record)
    {
        QJsonObject object;
        std::apply([&](const auto &...f) { (wirejson::writeKey(object, f, record), ...); }, R::fields);
        return object;
    }

    static void write(JsonWriter &out, const R &record)
    {
        out.beginObject();
        std::apply([&](const auto &...f) { (wirejson::writeKey(out, f, record), ...); }, R::fields);
        out.endObject();
    }
};

// Decodes one record; the error names the record and the path of the key that failed
// ("WireDocument.items[3].priority: ...").
template<typename R>
R decodeRecord(const QJsonValue &json)
{
    try {
        return WireCodec<R>::decode(json);
    } catch (const DecodingError &error) {
        throw error.within(wirejson::latin1(R::wireName));
    }
}

// The same from JSON bytes, read straight from them.
template<typename R>
R decodeRecordBytes(const QByteArray &bytes)
{
    try {
        return wirejson::readDocument(bytes, [](JsonReader &in) { return wirejson::readValue<R>(in); });
    } catch (const DecodingError &error) {
        throw error.within(wirejson::latin1(R::wireName));
    }
}

template<typename R>
QJsonObject encodeRecord(const R &record)
{
    return WireCodec<R>::encodeObject(record);
}

// Compact JSON bytes of one record, the keys in the record's own order.
template<typename R>
QByteArray encodeRecordBytes(const R &record)
{
    JsonWriter out;
    wirejson::writeValue(out, record);
    return out.take();
}

// Equality and hashing over exactly the fields of the table, so the two always agree.
template<WireRecord R>
bool operator==(const R &a, const R &b)
{
    return std::apply([&](const auto &...f) { return ((a.*f.member == b.*f.member) && ...); }, R::fields);
}

template<WireRecord R>
size_t qHash(const R &record, size_t seed)
{
    std::apply([&](const auto &...f) { ((seed = hashCombine(seed, record.*f.member)), ...); }, R::fields);
    return seed;
}

} // namespace orvella

/*
 * Parses whole JSON texts, words the decoding errors and reads integers and counts, for the
 * templates of the header. Values arrive by two routes, as a QJsonValue or straight from a
 * JsonReader, and both end in the same error wording. The errors made here name no key; the
 * callers add the path with within() as the exception climbs.
 */
#include "model/wirejson.h"

#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace orvella::wirejson {

namespace {

QString typeName(const QJsonValue &json)
{
    switch (json.type()) {
    case QJsonValue::Null:
        return u"null"_s;
    case QJsonValue::Bool:
        return u"a boolean"_s;
    case QJsonValue::Double:
        return u"a number"_s;
    case QJsonValue::String:
        return u"a string"_s;
    case QJsonValue::Array:
        return u"an array"_s;
    case QJsonValue::Object:
        return u"an object"_s;
    case QJsonValue::Undefined:
        break;
    }
    return u"nothing"_s;
}

QString typeName(JsonReader::Kind kind)
{
    switch (kind) {
    case JsonReader::Kind::Null:
        return u"null"_s;
    case JsonReader::Kind::True:
    // The reader has a kind for each boolean, QJsonValue one for both; the shared words keep the
    // two routes' messages alike.
    case JsonReader::Kind::False:
        return u"a boolean"_s;
    case JsonReader::Kind::Number:
        return u"a number"_s;
    case JsonReader::Kind::String:
        return u"a string"_s;
    case JsonReader::Kind::Array:
        return u"an array"_s;
    case JsonReader::Kind::Object:
        return u"an object"_s;
    }
    return u"nothing"_s;
}

DecodingError typeMismatch(const char *expected, const QString &found)
{
    return DecodingError(DecodingError::Kind::TypeMismatch,
                         u"expected %1, found %2"_s.arg(QLatin1StringView(expected), found));
}

DecodingError notJson(qsizetype offset, const QString &why)
{
    // The reason goes in last, so a marker inside it is not replaced.
    return DecodingError(DecodingError::Kind::DataCorrupted,
                         u"not valid JSON at offset %1: %2"_s.arg(offset).arg(why));
}

} // namespace

QJsonValue parse(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Must come before the document is used: a failed parse leaves it null, which would pass below
    // as an empty array.
    if (error.error != QJsonParseError::NoError)
        throw notJson(error.offset, error.errorString());
    if (document.isObject())
        return document.object();
    return document.array();
}

QByteArray write(const QJsonObject &object)
{
    // QJsonObject keeps its keys sorted, so they need not come in the table order that
    // encodeRecordBytes follows.
    return compactJson(QJsonDocument(object));
}

void throwTypeMismatch(const char *expected, const QJsonValue &found)
{
    throw typeMismatch(expected, typeName(found));
}

DecodingError missingKeyError()
{
    return DecodingError(DecodingError::Kind::KeyNotFound, u"required key is missing"_s);
}

DecodingError nullValueError()
{
    return DecodingError(DecodingError::Kind::ValueNotFound, u"required key is null"_s);
}

void throwMissingKey()
{
    throw missingKeyError();
}

void throwNullValue()
{
    throw nullValueError();
}

void throwTypeMismatch(const char *expected, JsonReader::Kind found)
{
    throw typeMismatch(expected, typeName(found));
}

void refuseValue(JsonReader &in, const char *expected)
{
    // The kind is taken first, since skipping moves past the value. Skipping lets a list go on to
    // its end: reading [1,"x",2] as integers passes over "x", then 2, and reports the fault at
    // [1].
    const JsonReader::Kind found = in.peek();
    in.skipValue();
    throwTypeMismatch(expected, found);
}

void throwNotJson(QByteArrayView bytes)
{
    // The reader takes what Qt's parser takes; the parser says where and why.
    (void)parse(bytes.toByteArray());
    // Reached only if Qt's parser accepts the bytes after all; the 0 then marks no real position.
    throw notJson(0, u"refused by the reader"_s);
}

} // namespace orvella::wirejson

namespace orvella {

namespace {

DecodingError notAnInteger(double found)
{
    return DecodingError(DecodingError::Kind::DataCorrupted,
                         u"expected a 64-bit integer, found %1"_s.arg(found));
}

} // namespace

qint64 WireCodec<qint64>::decode(const QJsonValue &json)
{
    if (!json.isDouble())
        wirejson::throwTypeMismatch("an integer", json);
    // toInteger() answers its default for a fraction or a value out of range;
    // two different defaults tell that apart from a real 0 or 1.
    const qint64 value = json.toInteger(0);
    // For 2.5 the two calls give 0 and 1, so it throws; a real 0 gives 0 twice, and 7 never needs
    // the second call.
    if (value == 0 && json.toInteger(1) != 0)
        throw notAnInteger(json.toDouble());
    return value;
}

qint64 WireCodec<qint64>::read(JsonReader &in)
{
    if (in.peek() != JsonReader::Kind::Number)
        wirejson::refuseValue(in, "an integer");
    // A number that is not exactly a 64-bit integer reads as a double.
    const JsonReader::Number number = in.readNumber();
    // The number is already consumed here, so unlike a value of another type it needs no skipping.
    if (!number.isInteger)
        throw notAnInteger(number.real);
    return number.integer;
}

namespace {

qint64 checkedCount(qint64 value)
{
    // Both ends count as valid: 0 and 9007199254740991 pass, -1 and 9007199254740992 throw.
    if (value < 0 || value > CountNumber::largest)
        throw DecodingError(DecodingError::Kind::DataCorrupted,
                            u"%1 is not a count"_s.arg(value));
    return value;
}

} // namespace

qint64 CountNumber::decode(const QJsonValue &json)
{
    // The integer check runs first, so 1.5 is reported as no integer and -3 as no count.
    return checkedCount(WireCodec<qint64>::decode(json));
}

qint64 CountNumber::read(JsonReader &in)
{
    return checkedCount(WireCodec<qint64>::read(in));
}

} // namespace orvella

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

} // namespace

QJsonValue parse(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        throw DecodingError(DecodingError::Kind::DataCorrupted,
                            u"not valid JSON at offset %1: %2"_s.arg(error.offset).arg(error.errorString()));
    }
    if (document.isObject())
        return document.object();
    return document.array();
}

QByteArray write(const QJsonObject &object)
{
    return compactJson(QJsonDocument(object));
}

void throwTypeMismatch(const char *expected, const QJsonValue &found)
{
    throw DecodingError(DecodingError::Kind::TypeMismatch,
                        u"expected %1, found %2"_s.arg(QLatin1StringView(expected), typeName(found)));
}

void throwMissingKey()
{
    throw DecodingError(DecodingError::Kind::KeyNotFound, u"required key is missing"_s);
}

void throwNullValue()
{
    throw DecodingError(DecodingError::Kind::ValueNotFound, u"required key is null"_s);
}

} // namespace orvella::wirejson

namespace orvella {

qint64 WireCodec<qint64>::decode(const QJsonValue &json)
{
    if (!json.isDouble())
        wirejson::throwTypeMismatch("an integer", json);
    // toInteger() answers its default for a fraction or a value out of range;
    // two different defaults tell that apart from a real 0 or 1.
    const qint64 value = json.toInteger(0);
    if (value == 0 && json.toInteger(1) != 0) {
        throw DecodingError(DecodingError::Kind::DataCorrupted,
                            u"expected a 64-bit integer, found %1"_s.arg(json.toDouble()));
    }
    return value;
}

} // namespace orvella

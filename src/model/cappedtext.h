#pragma once

// A text field of the service's records kept to a length as it is read
// (model/servicetext.h): field<NameText>("name", &Person::name).

#include "model/jsonreader.h"
#include "model/jsonwriter.h"
#include "model/servicetext.h"
#include "model/wirejson.h"

#include <QJsonValue>
#include <QString>

namespace orvella {

template<qsizetype Limit>
struct CappedText
{
    static QString decode(const QJsonValue &json)
    {
        return ServiceText::capped(WireCodec<QString>::decode(json), Limit);
    }
    static QString read(JsonReader &in) { return ServiceText::capped(WireCodec<QString>::read(in), Limit); }
    static QJsonValue encode(const QString &value) { return value; }
    static void write(JsonWriter &out, const QString &value) { out.string(value); }
};

using NameText = CappedText<ServiceText::nameLimit>;
using SentenceText = CappedText<ServiceText::sentenceLimit>;
using ParagraphText = CappedText<ServiceText::paragraphLimit>;

} // namespace orvella

#pragma once

// The list document as start-up reads it from disk: its rejections and
// suppressions, thousands of records the shown list never uses, are each read
// and checked as the full reading would, then let go; every other key is
// read as in WireDocument, with the same keys, rules and errors.

#include "model/wiredocument.h"
#include "model/wirejson.h"

#include <QList>
#include <QString>

namespace orvella {

// How many records of type T a list held; each was read whole and was valid.
template<typename T>
struct CheckedRecords
{
    qsizetype count = 0;
};

template<typename T>
struct WireCodec<CheckedRecords<T>>
{
    static CheckedRecords<T> decode(const QJsonValue &json)
    {
        return CheckedRecords<T> {WireCodec<QList<T>>::decode(json).size()};
    }
    static CheckedRecords<T> read(JsonReader &in)
    {
        if (in.peek() != JsonReader::Kind::Array)
            wirejson::refuseValue(in, "an array");
        CheckedRecords<T> checked;
        for (bool more = in.beginArray(); more; more = in.nextElement(), ++checked.count) {
            try {
                (void)wirejson::readValue<T>(in);
            } catch (const DecodingError &error) {
                // The first fault is the one told; the rest need only be JSON.
                while (in.nextElement())
                    in.skipValue();
                throw error.within(u'[' + QString::number(checked.count) + u']');
            }
        }
        return checked;
    }
};

struct WireBaseline
{
    qint64 schema_version;
    QList<WireItem> items;
    CheckedRecords<WireRejection> rejections;
    QList<WireRule> rules;
    CheckedRecords<WireSuppression> suppressions;
    QList<QString> focus;
    WireSettings settings;

    // Its faults read as the full document's.
    static constexpr std::string_view wireName = WireDocument::wireName;
    static constexpr auto fields = std::tuple {
        field("schema_version", &WireBaseline::schema_version),
        field("items", &WireBaseline::items),
        field("rejections", &WireBaseline::rejections),
        field("rules", &WireBaseline::rules),
        field("suppressions", &WireBaseline::suppressions),
        field("focus", &WireBaseline::focus),
        field("settings", &WireBaseline::settings),
    };
};

} // namespace orvella

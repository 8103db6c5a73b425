#pragma once

// The list document as start-up reads it from disk: its rejections and
// suppressions, thousands of records the shown list never uses, are each read
// and checked as the full reading would, then let go; its items become the
// domain model's items as they are read; every other key is read as in
// WireDocument, with the same keys, rules and errors.

#include "model/item.h"
#include "model/itemlist.h"
#include "model/repeatedtexts.h"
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

// The items of a list, each read and checked as an item of WireDocument's
// list, then turned into the domain model's item at once (deleted items and
// items whose creation time does not read are left out, as
// Document::fromWire leaves them): at start-up a list of ten thousand wire
// items held next to the items made from them was megabytes of memory
// touched once.
struct StoredItems
{
    ItemList items;
};

template<>
struct WireCodec<StoredItems>
{
    static StoredItems decode(const QJsonValue &json)
    {
        StoredItems stored;
        const QList<WireItem> wire = WireCodec<QList<WireItem>>::decode(json);
        stored.items.reserve(wire.size());
        for (const WireItem &wireItem : wire) {
            if (std::optional<Item> item = Item::fromWire(wireItem))
                stored.items.append(std::move(*item));
        }
        return stored;
    }
    static StoredItems read(JsonReader &in)
    {
        if (in.peek() != JsonReader::Kind::Array)
            wirejson::refuseValue(in, "an array");
        // Grown as it is read: the list holds a pointer per item, so its
        // doublings copy little, where counting the items first was a second
        // walk over the whole text.
        StoredItems stored;
        RepeatedTexts repeated;
        qsizetype index = 0;
        for (bool more = in.beginArray(); more; more = in.nextElement(), ++index) {
            try {
                const WireItem wire = wirejson::readValue<WireItem>(in);
                if (std::optional<Item> item = Item::fromWire(wire)) {
                    repeated.share(item->source);
                    for (ItemLink &link : item->links)
                        repeated.share(link.label);
                    if (item->shared)
                        repeated.share(item->shared->with);
                    stored.items.append(std::move(*item));
                }
            } catch (const DecodingError &error) {
                // The first fault is the one told; the rest need only be JSON.
                while (in.nextElement())
                    in.skipValue();
                throw error.within(u'[' + QString::number(index) + u']');
            }
        }
        return stored;
    }
};

struct WireBaseline
{
    qint64 schema_version;
    StoredItems items;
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

#pragma once

// The item an agent proposes to add, and the fields it proposes to change on
// an existing item.

#include "model/wireenums.h"
#include "model/wireitem.h"
#include "model/wirejson.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvella {

// A new item: no id, origin, shared mark or times yet. Its links are kept as
// sent; whatever shows or opens them keeps to web links.
struct WireNewItem
{
    QString title;
    std::optional<QString> note {};
    Section section;
    Channel channel;
    std::optional<QString> source {};
    std::optional<QString> source_id {};
    // "yyyy-MM-dd", carried unchecked.
    std::optional<QString> due {};
    Priority priority;
    std::optional<bool> flagged {};
    QList<WireLink> links;
    std::optional<Initiated> initiated {};
    std::optional<ItemStatus> status {};

    static constexpr std::string_view wireName = "WireNewItem";
    static constexpr auto fields = std::tuple {
        field("title", &WireNewItem::title),
        field("note", &WireNewItem::note),
        field("section", &WireNewItem::section),
        field("channel", &WireNewItem::channel),
        field("source", &WireNewItem::source),
        field("source_id", &WireNewItem::source_id),
        field("due", &WireNewItem::due),
        field("priority", &WireNewItem::priority),
        field("flagged", &WireNewItem::flagged),
        field("links", &WireNewItem::links),
        field("initiated", &WireNewItem::initiated),
        field("status", &WireNewItem::status),
    };
};

// The fields an update changes; a present field is a changed one. A key sent
// as null reads as absent here, like a missing key; the line's raw JSON still
// shows that it was there, and that is what lists the changed fields.
struct WireItemPatch
{
    std::optional<QString> title {};
    std::optional<Section> section {};
    std::optional<Channel> channel {};
    std::optional<Priority> priority {};
    std::optional<bool> flagged {};
    std::optional<QList<WireLink>> links {};
    std::optional<QString> note {};
    std::optional<QString> source {};
    std::optional<QString> due {};

    static constexpr std::string_view wireName = "WireItemPatch";
    static constexpr auto fields = std::tuple {
        field("title", &WireItemPatch::title),     field("section", &WireItemPatch::section),
        field("channel", &WireItemPatch::channel), field("priority", &WireItemPatch::priority),
        field("flagged", &WireItemPatch::flagged), field("links", &WireItemPatch::links),
        field("note", &WireItemPatch::note),       field("source", &WireItemPatch::source),
        field("due", &WireItemPatch::due),
    };
};

} // namespace orvella

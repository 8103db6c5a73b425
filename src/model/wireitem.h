#pragma once

// One item of the list as the service sends it, with its links and the mark
// of a task sent to another person.

#include "model/wireenums.h"
#include "model/wirejson.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvella {

// A labelled web link; the address is any text here, and only http and https
// addresses become links of the domain model.
struct WireLink
{
    QString label;
    QString url;

    static constexpr std::string_view wireName = "WireLink";
    static constexpr auto fields = std::tuple {
        field("label", &WireLink::label),
        field("url", &WireLink::url),
    };
};

// The mark on a task the user sent to another person: their name and the
// task's state on their side.
struct WireSharedMark
{
    QString with;
    SharedState state;

    static constexpr std::string_view wireName = "WireSharedMark";
    static constexpr auto fields = std::tuple {
        field("with", &WireSharedMark::with),
        field("state", &WireSharedMark::state),
    };
};

// One item of the list. Due days and timestamps are carried as text and read
// by the domain model, which also leaves out deleted items.
struct WireItem
{
    QString id;
    QString title;
    std::optional<QString> note {};
    Section section;
    Channel channel;
    std::optional<QString> source {};
    std::optional<QString> source_id {};
    std::optional<QString> due {};
    Priority priority;
    std::optional<bool> flagged {};
    QList<WireLink> links;
    ItemStatus status;
    Origin origin;
    std::optional<Initiated> initiated {};
    std::optional<WireSharedMark> shared {};
    QString created_at;
    std::optional<QString> completed_at {};
    std::optional<QString> deleted_at {};

    static constexpr std::string_view wireName = "WireItem";
    static constexpr auto fields = std::tuple {
        field("id", &WireItem::id),
        field("title", &WireItem::title),
        field("note", &WireItem::note),
        field("section", &WireItem::section),
        field("channel", &WireItem::channel),
        field("source", &WireItem::source),
        field("source_id", &WireItem::source_id),
        field("due", &WireItem::due),
        field("priority", &WireItem::priority),
        field("flagged", &WireItem::flagged),
        field("links", &WireItem::links),
        field("status", &WireItem::status),
        field("origin", &WireItem::origin),
        field("initiated", &WireItem::initiated),
        field("shared", &WireItem::shared),
        field("created_at", &WireItem::created_at),
        field("completed_at", &WireItem::completed_at),
        field("deleted_at", &WireItem::deleted_at),
    };
};

} // namespace orvella

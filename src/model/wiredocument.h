#pragma once

// The whole list document of one user as the service keeps it, and the
// records inside it that are not items or rules.

#include "model/wireenums.h"
#include "model/wireitem.h"
#include "model/wirejson.h"
#include "model/wirerule.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvella {

// A suggestion of the agent that the user turned down.
struct WireRejection
{
    std::optional<QString> id {};
    QString at;
    RejectionKind kind;
    std::optional<QString> title {};
    std::optional<QString> item_id {};
    std::optional<QString> source {};
    std::optional<QString> source_id {};
    std::optional<Section> section {};
    std::optional<Channel> channel {};
    std::optional<Priority> priority {};
    std::optional<QString> rule_id {};

    static constexpr std::string_view wireName = "WireRejection";
    static constexpr auto fields = std::tuple {
        field("id", &WireRejection::id),
        field("at", &WireRejection::at),
        field("kind", &WireRejection::kind),
        field("title", &WireRejection::title),
        field("item_id", &WireRejection::item_id),
        field("source", &WireRejection::source),
        field("source_id", &WireRejection::source_id),
        field("section", &WireRejection::section),
        field("channel", &WireRejection::channel),
        field("priority", &WireRejection::priority),
        field("rule_id", &WireRejection::rule_id),
    };
};

// Something the agent must not raise again, by its fingerprint.
struct WireSuppression
{
    QString fp;
    SuppressionReason reason;
    std::optional<QString> title {};
    QString created_at;

    static constexpr std::string_view wireName = "WireSuppression";
    static constexpr auto fields = std::tuple {
        field("fp", &WireSuppression::fp),
        field("reason", &WireSuppression::reason),
        field("title", &WireSuppression::title),
        field("created_at", &WireSuppression::created_at),
    };
};

struct WireSettings
{
    bool hide_done;

    static constexpr std::string_view wireName = "WireSettings";
    static constexpr auto fields = std::tuple {
        field("hide_done", &WireSettings::hide_done),
    };
};

// Every key is required. Its encoding is the saved server copy from which the
// list is rebuilt while offline; decoding those bytes gives an equal record.
struct WireDocument
{
    qint64 schema_version;
    QList<WireItem> items;
    QList<WireRejection> rejections;
    QList<WireRule> rules;
    QList<WireSuppression> suppressions;
    QList<QString> focus;
    WireSettings settings;

    static constexpr std::string_view wireName = "WireDocument";
    static constexpr auto fields = std::tuple {
        field("schema_version", &WireDocument::schema_version),
        field("items", &WireDocument::items),
        field("rejections", &WireDocument::rejections),
        field("rules", &WireDocument::rules),
        field("suppressions", &WireDocument::suppressions),
        field("focus", &WireDocument::focus),
        field("settings", &WireDocument::settings),
    };
};

} // namespace orvella

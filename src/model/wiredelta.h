#pragma once

// One change an agent suggests, told apart by its "kind". A kind this client
// does not know is kept, by name, rather than failing the whole update; a
// known kind with a malformed payload fails.

#include "model/cappedtext.h"
#include "model/wirejson.h"
#include "model/wirenewitem.h"
#include "model/wirenewrule.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <string_view>
#include <variant>

namespace orvella {

struct WireDelta
{
    // Add a new item.
    struct Add
    {
        WireNewItem item;
        std::optional<QString> reason {};

        static constexpr std::string_view wireKind = "add";
        static constexpr std::string_view wireName = "WireDelta";
        static constexpr auto fields = std::tuple {field("item", &Add::item), field<SentenceText>("reason", &Add::reason)};
    };

    // Mark an existing item done.
    struct Complete
    {
        QString item_id;
        std::optional<QString> reason {};

        static constexpr std::string_view wireKind = "complete";
        static constexpr std::string_view wireName = "WireDelta";
        static constexpr auto fields =
            std::tuple {field("item_id", &Complete::item_id), field<SentenceText>("reason", &Complete::reason)};
    };

    // Delete an existing item.
    struct Remove
    {
        QString item_id;
        std::optional<QString> reason {};

        static constexpr std::string_view wireKind = "remove";
        static constexpr std::string_view wireName = "WireDelta";
        static constexpr auto fields =
            std::tuple {field("item_id", &Remove::item_id), field<SentenceText>("reason", &Remove::reason)};
    };

    // Change some fields of an existing item.
    struct Update
    {
        QString item_id;
        WireItemPatch patch;
        std::optional<QString> reason {};

        static constexpr std::string_view wireKind = "update";
        static constexpr std::string_view wireName = "WireDelta";
        static constexpr auto fields =
            std::tuple {field("item_id", &Update::item_id), field("patch", &Update::patch),
                        field<SentenceText>("reason", &Update::reason)};
    };

    // Create a standing rule.
    struct AddRule
    {
        WireNewRule rule;
        std::optional<QString> reason {};

        static constexpr std::string_view wireKind = "add_rule";
        static constexpr std::string_view wireName = "WireDelta";
        static constexpr auto fields =
            std::tuple {field("rule", &AddRule::rule), field<SentenceText>("reason", &AddRule::reason)};
    };

    // Change an existing rule.
    struct UpdateRule
    {
        QString rule_id;
        WireRulePatch patch;
        std::optional<QString> reason {};

        static constexpr std::string_view wireKind = "update_rule";
        static constexpr std::string_view wireName = "WireDelta";
        static constexpr auto fields =
            std::tuple {field("rule_id", &UpdateRule::rule_id), field("patch", &UpdateRule::patch),
                        field<SentenceText>("reason", &UpdateRule::reason)};
    };

    // Delete an existing rule.
    struct RemoveRule
    {
        QString rule_id;
        std::optional<QString> reason {};

        static constexpr std::string_view wireKind = "remove_rule";
        static constexpr std::string_view wireName = "WireDelta";
        static constexpr auto fields =
            std::tuple {field("rule_id", &RemoveRule::rule_id), field<SentenceText>("reason", &RemoveRule::reason)};
    };

    // Pause an existing rule.
    struct PauseRule
    {
        QString rule_id;
        std::optional<QString> reason {};

        static constexpr std::string_view wireKind = "pause_rule";
        static constexpr std::string_view wireName = "WireDelta";
        static constexpr auto fields =
            std::tuple {field("rule_id", &PauseRule::rule_id), field<SentenceText>("reason", &PauseRule::reason)};
    };

    // A kind this client does not know: only its name is kept.
    struct Unknown
    {
        QString kind;

        friend bool operator==(const Unknown &, const Unknown &) = default;
    };

    using Case =
        std::variant<Add, Complete, Remove, Update, AddRule, UpdateRule, RemoveRule, PauseRule, Unknown>;

    Case value;

    static constexpr std::string_view wireName = "WireDelta";

    // "add", "complete", ..., or for an unknown kind the text as received.
    QString kindName() const;
    // The agent's explanation; never present on an unknown kind.
    std::optional<QString> reason() const;
    bool isUnknown() const { return std::holds_alternative<Unknown>(value); }

    template<typename C>
    const C *as() const
    {
        return std::get_if<C>(&value);
    }

    friend bool operator==(const WireDelta &, const WireDelta &) = default;
};

size_t qHash(const WireDelta::Unknown &unknown, size_t seed);
size_t qHash(const WireDelta &delta, size_t seed);

template<>
struct WireCodec<WireDelta>
{
    static WireDelta decode(const QJsonValue &json);
    // The same reading straight from the bytes, under the reader's own rules
    // for texts (see JsonReader::LeadingMark).
    static WireDelta read(JsonReader &in);
    static QJsonValue encode(const WireDelta &delta) { return encodeObject(delta); }
    // "kind" first in meaning, then the case's own keys; an unknown kind writes "kind" alone.
    static QJsonObject encodeObject(const WireDelta &delta);
};

} // namespace orvella

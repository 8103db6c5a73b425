#pragma once

// A standing rule as the service keeps it, with its sub-records. The client
// never evaluates a rule; it carries, shows and creates them.

#include "model/wireenums.h"
#include "model/wirejson.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvella {

// One test on one field of an item. With "equals" and several values the
// condition reads "is one of".
struct WireRuleCondition
{
    RuleField field;
    RuleOp op;
    QList<QString> value;

    static constexpr std::string_view wireName = "WireRuleCondition";
    static constexpr auto fields = std::tuple {
        orvella::field("field", &WireRuleCondition::field),
        orvella::field("op", &WireRuleCondition::op),
        orvella::field("value", &WireRuleCondition::value),
    };
};

// The conditions of a rule, in the service's order, and how they combine.
struct WireRuleMatch
{
    MatchOp op;
    QList<WireRuleCondition> conditions;

    static constexpr std::string_view wireName = "WireRuleMatch";
    static constexpr auto fields = std::tuple {
        field("op", &WireRuleMatch::op),
        field("conditions", &WireRuleMatch::conditions),
    };
};

// What a rule sets on the items it matches; an empty object is valid.
struct WireRuleParams
{
    std::optional<Section> section {};
    std::optional<Channel> channel {};
    std::optional<Priority> priority {};

    static constexpr std::string_view wireName = "WireRuleParams";
    static constexpr auto fields = std::tuple {
        field("section", &WireRuleParams::section),
        field("channel", &WireRuleParams::channel),
        field("priority", &WireRuleParams::priority),
    };
};

// Where a rule came from. `count` is carried as sent, never checked against
// the number of rejection ids.
struct WireRuleOrigin
{
    RuleOriginKind from;
    QList<QString> rejection_ids;
    qint64 count;

    static constexpr std::string_view wireName = "WireRuleOrigin";
    static constexpr auto fields = std::tuple {
        field("from", &WireRuleOrigin::from),
        field("rejection_ids", &WireRuleOrigin::rejection_ids),
        field("count", &WireRuleOrigin::count),
    };
};

// One rule as the service keeps it. Timestamps are carried as text here and
// read by the domain model.
struct WireRule
{
    QString id;
    RuleStatus status;
    RuleAction action;
    WireRuleMatch match;
    WireRuleParams params;
    QString reason;
    WireRuleOrigin origin;
    Origin created_by;
    QString created_at;
    QString updated_at;
    std::optional<QString> last_applied_at {};
    qint64 apply_count;

    static constexpr std::string_view wireName = "WireRule";
    static constexpr auto fields = std::tuple {
        field("id", &WireRule::id),
        field("status", &WireRule::status),
        field("action", &WireRule::action),
        field("match", &WireRule::match),
        field("params", &WireRule::params),
        field("reason", &WireRule::reason),
        field("origin", &WireRule::origin),
        field("created_by", &WireRule::created_by),
        field("created_at", &WireRule::created_at),
        field("updated_at", &WireRule::updated_at),
        field("last_applied_at", &WireRule::last_applied_at),
        field("apply_count", &WireRule::apply_count),
    };
};

} // namespace orvella

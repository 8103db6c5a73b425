/*
 * Plain records that readRecord can fill from JSON through their static `fields` tables, which tie
 * each key to a member. A std::optional member may be missing or null; null in any other fails the
 * read.
 */
#pragma once

// The rule an agent proposes to create, and the fields it proposes to change
// on an existing rule.

#include "model/wireenums.h"
#include "model/wirejson.h"
#include "model/wirerule.h"

#include <QString>

#include <optional>

namespace orvella {

// Unlike WireRule it has no id, creator, times or apply count, and its status may be left out.
struct WireNewRule
{
    RuleAction action;
    WireRuleMatch match;
    WireRuleParams params;
    QString reason;
    WireRuleOrigin origin;
    std::optional<RuleStatus> status {};

    static constexpr std::string_view wireName = "WireNewRule";
    // Table order decides which fault is told: with both "action" and "origin" bad, "action" is
    // reported, wherever they stand in the JSON.
    static constexpr auto fields = std::tuple {
        field("action", &WireNewRule::action), field("match", &WireNewRule::match),
        field("params", &WireNewRule::params), field("reason", &WireNewRule::reason),
        field("origin", &WireNewRule::origin), field("status", &WireNewRule::status),
    };
};

// No key is required, so an empty object reads as a patch that changes nothing.
struct WireRulePatch
{
    std::optional<QString> reason {};
    std::optional<RuleStatus> status {};
    std::optional<RuleAction> action {};
    std::optional<WireRuleMatch> match {};
    // An empty object here gives a present value with nothing set, unlike a missing key, which
    // leaves this empty.
    std::optional<WireRuleParams> params {};

    static constexpr std::string_view wireName = "WireRulePatch";
    static constexpr auto fields = std::tuple {
        field("reason", &WireRulePatch::reason), field("status", &WireRulePatch::status),
        field("action", &WireRulePatch::action), field("match", &WireRulePatch::match),
        field("params", &WireRulePatch::params),
    };
};

} // namespace orvella

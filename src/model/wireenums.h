#pragma once

// The closed vocabularies of the service's JSON. Each case travels as the
// exact text beside it; the same values are used all the way to the screen.

#include "model/wireenum.h"

namespace orvella {

// Where an item sits in the list.
enum class Section { Action, Waiting, Note };

template<>
struct WireEnumTraits<Section>
{
    static constexpr std::string_view name = "Section";
    static constexpr WireCase<Section> cases[] = {
        {Section::Action, "action"},
        {Section::Waiting, "waiting"},
        {Section::Note, "note"},
    };
};

// How an item came in.
enum class Channel { Self, Teams, Email, Meeting, Other };

template<>
struct WireEnumTraits<Channel>
{
    static constexpr std::string_view name = "Channel";
    static constexpr WireCase<Channel> cases[] = {
        {Channel::Self, "self"},       {Channel::Teams, "teams"}, {Channel::Email, "email"},
        {Channel::Meeting, "meeting"}, {Channel::Other, "other"},
    };
};

// Whether an item is finished.
enum class ItemStatus { Open, Done };

template<>
struct WireEnumTraits<ItemStatus>
{
    static constexpr std::string_view name = "ItemStatus";
    static constexpr WireCase<ItemStatus> cases[] = {
        {ItemStatus::Open, "open"},
        {ItemStatus::Done, "done"},
    };
};

// Who created an item or a rule.
enum class Origin { User, Ai };

template<>
struct WireEnumTraits<Origin>
{
    static constexpr std::string_view name = "Origin";
    static constexpr WireCase<Origin> cases[] = {
        {Origin::User, "user"},
        {Origin::Ai, "ai"},
    };
};

// Whether an agent's addition was asked for.
enum class Initiated { Human, Auto };

template<>
struct WireEnumTraits<Initiated>
{
    static constexpr std::string_view name = "Initiated";
    static constexpr WireCase<Initiated> cases[] = {
        {Initiated::Human, "human"},
        {Initiated::Auto, "auto"},
    };
};

// The state of a task the user sent to another person.
enum class SharedState { Pending, Accepted, Declined, DoneClaimed };

template<>
struct WireEnumTraits<SharedState>
{
    static constexpr std::string_view name = "SharedState";
    static constexpr WireCase<SharedState> cases[] = {
        {SharedState::Pending, "pending"},
        {SharedState::Accepted, "accepted"},
        {SharedState::Declined, "declined"},
        {SharedState::DoneClaimed, "done_claimed"},
    };
};

// An item's priority.
enum class Priority { Low, Medium, High };

template<>
struct WireEnumTraits<Priority>
{
    static constexpr std::string_view name = "Priority";
    static constexpr WireCase<Priority> cases[] = {
        {Priority::Low, "low"},
        {Priority::Medium, "medium"},
        {Priority::High, "high"},
    };
};

// Whether a rule is in force.
enum class RuleStatus { Active, Paused };

template<>
struct WireEnumTraits<RuleStatus>
{
    static constexpr std::string_view name = "RuleStatus";
    static constexpr WireCase<RuleStatus> cases[] = {
        {RuleStatus::Active, "active"},
        {RuleStatus::Paused, "paused"},
    };
};

// What a rule does to matching items.
enum class RuleAction { Exclude, Recategorize, AlwaysKeep, Boost };

template<>
struct WireEnumTraits<RuleAction>
{
    static constexpr std::string_view name = "RuleAction";
    static constexpr WireCase<RuleAction> cases[] = {
        {RuleAction::Exclude, "exclude"},
        {RuleAction::Recategorize, "recategorize"},
        {RuleAction::AlwaysKeep, "always_keep"},
        {RuleAction::Boost, "boost"},
    };
};

// The item field a rule condition tests.
enum class RuleField { Section, Channel, Source, Title, Priority, DueRelative };

template<>
struct WireEnumTraits<RuleField>
{
    static constexpr std::string_view name = "RuleField";
    static constexpr WireCase<RuleField> cases[] = {
        {RuleField::Section, "section"},   {RuleField::Channel, "channel"},
        {RuleField::Source, "source"},     {RuleField::Title, "title"},
        {RuleField::Priority, "priority"}, {RuleField::DueRelative, "due_relative"},
    };
};

// How a condition compares.
enum class RuleOp { Equals, NotEquals, Contains };

template<>
struct WireEnumTraits<RuleOp>
{
    static constexpr std::string_view name = "RuleOp";
    static constexpr WireCase<RuleOp> cases[] = {
        {RuleOp::Equals, "equals"},
        {RuleOp::NotEquals, "not_equals"},
        {RuleOp::Contains, "contains"},
    };
};

// How a rule's conditions combine.
enum class MatchOp { All, Any };

template<>
struct WireEnumTraits<MatchOp>
{
    static constexpr std::string_view name = "MatchOp";
    static constexpr WireCase<MatchOp> cases[] = {
        {MatchOp::All, "all"},
        {MatchOp::Any, "any"},
    };
};

// Where a rule came from.
enum class RuleOriginKind { Rejections, Manual };

template<>
struct WireEnumTraits<RuleOriginKind>
{
    static constexpr std::string_view name = "RuleOriginKind";
    static constexpr WireCase<RuleOriginKind> cases[] = {
        {RuleOriginKind::Rejections, "rejections"},
        {RuleOriginKind::Manual, "manual"},
    };
};

// Why the agent must not raise something again.
enum class SuppressionReason { Rejected, Deleted };

template<>
struct WireEnumTraits<SuppressionReason>
{
    static constexpr std::string_view name = "SuppressionReason";
    static constexpr WireCase<SuppressionReason> cases[] = {
        {SuppressionReason::Rejected, "rejected"},
        {SuppressionReason::Deleted, "deleted"},
    };
};

// The kind of a suggestion the user turned down.
enum class RejectionKind { Add, Complete, Remove, Update, AddRule, UpdateRule, RemoveRule, PauseRule };

template<>
struct WireEnumTraits<RejectionKind>
{
    static constexpr std::string_view name = "RejectionKind";
    static constexpr WireCase<RejectionKind> cases[] = {
        {RejectionKind::Add, "add"},
        {RejectionKind::Complete, "complete"},
        {RejectionKind::Remove, "remove"},
        {RejectionKind::Update, "update"},
        {RejectionKind::AddRule, "add_rule"},
        {RejectionKind::UpdateRule, "update_rule"},
        {RejectionKind::RemoveRule, "remove_rule"},
        {RejectionKind::PauseRule, "pause_rule"},
    };
};

} // namespace orvella

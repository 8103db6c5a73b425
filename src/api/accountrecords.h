#pragma once

// The account's usage counters and the outcome of deleting the account.

#include "model/cappedtext.h"
#include "model/wirejson.h"

#include <QString>

#include <optional>
#include <variant>

namespace orvella {

// How much of its allowances the account has used, and who it belongs to.
struct Usage
{
    qint64 openTasks;
    std::optional<qint64> taskCap {}; // none: no cap on open items
    qint64 mcpUsedToday;
    qint64 mcpCap;
    std::optional<QString> email {};
    std::optional<QString> name {};

    // Today's MCP allowance is used up.
    bool mcpExhausted() const { return mcpUsedToday >= mcpCap; }

    static constexpr std::string_view wireName = "Usage";
    static constexpr auto fields = std::tuple {
        field<CountNumber>("open_tasks", &Usage::openTasks),
        field<CountNumber>("task_cap", &Usage::taskCap),
        field<CountNumber>("mcp_used_today", &Usage::mcpUsedToday),
        field<CountNumber>("mcp_cap", &Usage::mcpCap),
        field<NameText>("email", &Usage::email),
        field<NameText>("name", &Usage::name),
    };
};

// The service deleted the account. `revoked` is carried as the service sent it.
struct AccountDeleted
{
    std::optional<bool> revoked;

    friend bool operator==(const AccountDeleted &, const AccountDeleted &) = default;
};

// The service wants the deletion asked again with an Apple authorisation code.
struct AppleAuthRequired
{
    friend bool operator==(const AppleAuthRequired &, const AppleAuthRequired &) = default;
};

using DeleteAccountOutcome = std::variant<AccountDeleted, AppleAuthRequired>;

} // namespace orvella

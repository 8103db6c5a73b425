#pragma once

// Smart Add: a piece of copied text drafted into a task by the service, or
// the service's reason for drafting nothing.

#include "model/item.h"
#include "model/wireenum.h"
#include "model/wireenums.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace orvella {

namespace SmartInsert {

// How many characters of input Smart Add reads.
inline constexpr int maxInputChars = 1000;

} // namespace SmartInsert

// The drafted task.
struct SmartDraft
{
    QString title;
    std::optional<QString> details;
    std::optional<QString> who; // the person or occasion it involves
    std::optional<QDate> due; // a calendar day
    Section section;
    Priority priority;
    QList<ItemLink> links; // at most three web links

    friend bool operator==(const SmartDraft &, const SmartDraft &) = default;
};

// Why nothing was drafted; `Failed` also stands for any other or no reason.
enum class SmartInsertRefusal { NoAllowance, NotConfigured, Failed };

template<>
struct WireEnumTraits<SmartInsertRefusal>
{
    static constexpr std::string_view name = "SmartInsertRefusal";
    static constexpr WireCase<SmartInsertRefusal> cases[] = {
        {SmartInsertRefusal::NoAllowance, "no_allowance"},
        {SmartInsertRefusal::NotConfigured, "not_configured"},
        {SmartInsertRefusal::Failed, "failed"},
    };
};

// `used` Smart Adds of this month's `cap`, as the service counts them.
struct SmartDrafted
{
    SmartDraft draft;
    bool truncated; // the service read only part of the text
    qint64 used;
    qint64 cap;

    friend bool operator==(const SmartDrafted &, const SmartDrafted &) = default;
};

struct SmartRefused
{
    SmartInsertRefusal refusal;
    qint64 used;
    qint64 cap;

    friend bool operator==(const SmartRefused &, const SmartRefused &) = default;
};

// A refusal is an outcome of the call, not an error.
using SmartInsertOutcome = std::variant<SmartDrafted, SmartRefused>;

} // namespace orvella

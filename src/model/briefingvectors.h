#pragma once

// Worked cases of the rules behind the answers to briefing findings, kept as
// data beside them and shared with the service's other clients: each input
// with the result the rule must give. Tests of those rules run over them.

#include <QList>
#include <QString>

#include <optional>

namespace orvella::BriefingVectors {

// The due day of a chased task, from today's day ("yyyy-MM-dd").
struct DayCase
{
    QString today;
    QString expected;
};

// The person an item's source names, if any.
struct PersonCase
{
    std::optional<QString> source;
    std::optional<QString> expected;
};

// The title of the task an escalation adds.
struct TitleCase
{
    QString title;
    std::optional<QString> source;
    QString expected;
};

// The undo offer after an action.
struct ReceiptCase
{
    QString action;
    std::optional<QString> title;
    QString expected;
};

const QList<DayCase> &chase();
const QList<PersonCase> &person();
const QList<TitleCase> &escalationTitle();
const QList<ReceiptCase> &receipts();

} // namespace orvella::BriefingVectors

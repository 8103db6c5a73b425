#pragma once

// A standing rule as the rules pane and the review show it. Its conditions
// live on only in its sentence; its parameters are not carried at all.

#include "model/wireenums.h"
#include "model/wirerule.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvella {

class Rule
{
public:
    Rule(QString id, RuleStatus status, RuleAction action, QString reason, Origin createdBy,
         qint64 learnedFrom, qint64 applyCount, QString sentence);

    static Rule fromWire(const WireRule &wire);

    // The rule in words: "Exclude items where channel is email or source contains Board".
    static QString describe(RuleAction action, const WireRuleMatch &match);
    static QString describe(const WireRule &wire);

    const QString &id() const { return m_id; }

    RuleStatus status;
    RuleAction action;
    QString reason;
    Origin createdBy;
    // How many turned-down suggestions the rule was learned from; 0 when not learned.
    qint64 learnedFrom;
    qint64 applyCount;
    std::optional<QDateTime> lastAppliedAt;
    QString sentence;

    bool isPaused() const { return status == RuleStatus::Paused; }

    friend bool operator==(const Rule &, const Rule &) = default;

private:
    QString m_id;
};

size_t qHash(const Rule &rule, size_t seed);

} // namespace orvella

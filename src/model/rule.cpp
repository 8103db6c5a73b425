/*
 * Turns a rule received from the service into the value the program holds, and writes its
 * conditions as one English sentence. That sentence is made while the wire rule is still at hand,
 * because the Rule keeps no conditions to rebuild it from. Equality compares the sentence as well,
 * so a changed condition that alters the wording makes a different Rule.
 */
#include "model/rule.h"

#include "model/valuehash.h"
#include "model/wiredate.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

QString verb(RuleAction action)
{
    switch (action) {
    case RuleAction::Exclude:
        return u"Exclude"_s;
    case RuleAction::Recategorize:
        return u"Recategorise"_s;
    case RuleAction::AlwaysKeep:
        return u"Always keep"_s;
    case RuleAction::Boost:
        // Leaves the switch for the return below, which also covers a number outside the enum.
        break;
    }
    return u"Prioritise"_s;
}

QString operatorText(const WireRuleCondition &condition)
{
    switch (condition.op) {
    case RuleOp::Equals:
        // Two values, a and b, read "is one of a, b"; one value or none reads "is".
        return condition.value.size() >= 2 ? u"is one of"_s : u"is"_s;
    case RuleOp::NotEquals:
        return u"is not"_s;
    case RuleOp::Contains:
        break;
    }
    return u"contains"_s;
}

QString phrase(const WireRuleCondition &condition)
{
    QString fieldName = rawValue(condition.field);
    fieldName.replace(u'_', u' ');
    return fieldName + u' ' + operatorText(condition) + u' ' + condition.value.join(u", "_s);
}

} // namespace

Rule::Rule(QString id, RuleStatus status_, RuleAction action_, QString reason_, Origin createdBy_,
           qint64 learnedFrom_, qint64 applyCount_, QString sentence_)
    : status(status_)
    , action(action_)
    , reason(std::move(reason_))
    , createdBy(createdBy_)
    , learnedFrom(learnedFrom_)
    , applyCount(applyCount_)
    , sentence(std::move(sentence_))
    , m_id(std::move(id))
{
}

Rule Rule::fromWire(const WireRule &wire)
{
    // The wire count matters only for a rule learned from rejections; other origins give 0,
    // whatever count they carry.
    const qint64 learned = wire.origin.from == RuleOriginKind::Rejections ? wire.origin.count : 0;
    Rule rule(wire.id, wire.status, wire.action, wire.reason, wire.created_by, learned, wire.apply_count,
              describe(wire.action, wire.match));
    if (wire.last_applied_at)
        rule.lastAppliedAt = WireDate::instant(*wire.last_applied_at);
    return rule;
}

QString Rule::describe(RuleAction action, const WireRuleMatch &match)
{
    QStringList phrases;
    phrases.reserve(match.conditions.size());
    for (const WireRuleCondition &condition : match.conditions)
        phrases.append(phrase(condition));
    const QString joiner = match.op == MatchOp::All ? u" and "_s : u" or "_s;
    return verb(action) + u" items where "_s + phrases.join(joiner);
}

QString Rule::describe(const WireRule &wire)
{
    return describe(wire.action, wire.match);
}

size_t qHash(const Rule &rule, size_t seed)
{
    // Covers the same nine fields as the defaulted ==; a field that == ignored would give equal
    // rules different hashes.
    return hashAll(seed, rule.id(), rule.status, rule.action, rule.reason, rule.createdBy, rule.learnedFrom,
                   rule.applyCount, rule.lastAppliedAt, rule.sentence);
}

} // namespace orvella

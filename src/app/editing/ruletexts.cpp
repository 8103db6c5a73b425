/*
 * Turns one rule's creator, learning count, apply count and paused state into the row's strings
 * and badge tone, each function on its own with no state kept.
 */
#include "app/editing/ruletexts.h"

using namespace Qt::StringLiterals;

namespace orvella::RuleTexts {

QString creatorBadge(const Rule &rule)
{
    return rule.createdBy == Origin::Ai ? u"Your AI"_s : u"You"_s;
}

Channel creatorTone(const Rule &rule)
{
    return rule.createdBy == Origin::Ai ? Channel::Teams : Channel::Self;
}

QString provenance(const Rule &rule)
{
    if (rule.learnedFrom >= 1)
        return u"Learned from %1 rejections"_s.arg(rule.learnedFrom);
    return u"Created by you"_s;
}

QString applied(const Rule &rule)
{
    // A zero or negative count reads as never applied, so the plural form starts at 2.
    if (rule.applyCount <= 0)
        return u"Never applied yet"_s;
    if (rule.applyCount == 1)
        return u"Applied 1 time"_s;
    return u"Applied %1 times"_s.arg(rule.applyCount);
}

QString pauseTitle(const Rule &rule)
{
    return rule.isPaused() ? u"Resume"_s : u"Pause"_s;
}

QString pauseToolTip(const Rule &rule)
{
    return rule.isPaused() ? u"Start applying this rule again"_s : u"Stop applying it, but keep it here"_s;
}

} // namespace orvella::RuleTexts

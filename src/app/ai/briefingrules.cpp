/*
 * Works out what the briefing page shows from the values passed in, keeping nothing between calls.
 * The map of answers given here is looked up with keys from answerKey, so the code that fills it
 * must build its keys the same way. The list forms of pending filter through isPending, and
 * dealtWith is built on those lists, so one test decides what still waits.
 */
#include "app/ai/briefingrules.h"

#include "model/briefingaction.h"

using namespace Qt::StringLiterals;

namespace orvella::BriefingRules {

using BriefingAction::answerKey;
using Kind = BriefingAction::Kind;

// The order of the tests matters: content wins over loading, and loading wins over the debug
// switch. A briefing with no body or an empty one, once loading is over, gives AllClear, not
// NoBriefingYet.
StateArea stateArea(const std::optional<Briefing> &briefing, bool loading, const QString &debugSwitch)
{
    // A briefing with content stays on the page through a refresh.
    if (briefing && briefing->body && !briefing->body->isEmpty())
        return StateArea::Briefing;
    if (loading)
        return StateArea::Loading;
    if (!briefing)
        return debugSwitch == u"clear" ? StateArea::AllClear : StateArea::NoBriefingYet;
    return StateArea::AllClear;
}

bool isPending(Kind kind, const BriefingFinding &finding, const Answered &answered)
{
    return !BriefingAction::isAnswered(answered.contains(answerKey(kind, finding.itemId)),
                                       finding.disposition);
}

bool isPending(const BriefingObservation &observation, const Answered &answered)
{
    return !BriefingAction::isAnswered(answered.contains(answerKey(Kind::Observation, observation.slug)),
                                       observation.disposition);
}

QList<BriefingFinding> pending(Kind kind, const QList<BriefingFinding> &findings, const Answered &answered)
{
    QList<BriefingFinding> waiting;
    for (const BriefingFinding &finding : findings) {
        if (isPending(kind, finding, answered))
            waiting.append(finding);
    }
    return waiting;
}

QList<BriefingObservation> pending(const QList<BriefingObservation> &observations, const Answered &answered)
{
    QList<BriefingObservation> waiting;
    for (const BriefingObservation &observation : observations) {
        if (isPending(observation, answered))
            waiting.append(observation);
    }
    return waiting;
}

// Stops at the first list with something waiting. A body whose four lists are empty counts as
// dealt with.
bool dealtWith(const BriefingBody &body, const Answered &answered)
{
    return pending(Kind::Critical, body.critical, answered).isEmpty() &&
        pending(Kind::Chase, body.chase, answered).isEmpty() &&
        pending(Kind::Drop, body.drop, answered).isEmpty() && pending(body.observations, answered).isEmpty();
}

std::optional<QString> recordedWord(const QString &key, const std::optional<QString> &disposition,
                                    const Answered &answered)
{
    const auto found = answered.constFind(key);
    // Tests for the entry, not its text, so even an empty answer given here hides the disposition.
    // The result is nullopt only when both are absent.
    if (found != answered.cend())
        return *found;
    return disposition;
}

QString itemsRead(qint64 count)
{
    return u"Read "_s + QString::number(count) + (count == 1 ? u" open task."_s : u" open tasks."_s);
}

QString taskCount(qsizetype count)
{
    // Only 1 takes the singular: 0 gives "0 tasks", 1 gives "1 task".
    return QString::number(count) + (count == 1 ? u" task"_s : u" tasks"_s);
}

} // namespace orvella::BriefingRules

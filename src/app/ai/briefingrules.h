#pragma once

// What the latest briefing page decides without drawing anything: which form
// its state area takes, which findings still wait for an answer, and the
// texts built from counts.

#include "api/briefingrecords.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace orvella::BriefingRules {

using Answered = QHash<QString, QString>;

// Exactly one of these fills the page between the time stamp and the footer.
enum class StateArea {
    Briefing, // the hint, then the pending or the closing form
    Loading,
    AllClear,
    NoBriefingYet,
};

// `debugSwitch` is the value of ORV_DEBUG_BRIEFING: only "clear" shows the
// all-clear view while there is no briefing.
StateArea stateArea(const std::optional<Briefing> &briefing, bool loading, const QString &debugSwitch);

// Neither answered here nor on the service.
bool isPending(BriefingAction::Kind kind, const BriefingFinding &finding, const Answered &answered);
bool isPending(const BriefingObservation &observation, const Answered &answered);
QList<BriefingFinding> pending(BriefingAction::Kind kind, const QList<BriefingFinding> &findings,
                               const Answered &answered);
QList<BriefingObservation> pending(const QList<BriefingObservation> &observations, const Answered &answered);
// Nothing in the body waits for the user any more.
bool dealtWith(const BriefingBody &body, const Answered &answered);

// The word a record line tells: the answer given here, else the service's.
std::optional<QString> recordedWord(const QString &key, const std::optional<QString> &disposition,
                                    const Answered &answered);

// The newcomer hint shows until the user dismisses it for good.
inline bool showsHint(bool helpHint, bool helpHintDone)
{
    return helpHint && !helpHintDone;
}

// "Read 1 open task.", "Read 12 open tasks."
QString itemsRead(qint64 count);
// "<n> tasks", whatever n.
QString taskCount(qsizetype count);

} // namespace orvella::BriefingRules

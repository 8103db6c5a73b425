#pragma once

// The rules behind the answers to a briefing's findings: the due day a
// chased task moves to, the task an escalation adds and the person it names,
// the undo offer after a drop, and the line that records an answer.

#include "model/briefingkind.h"
#include "model/item.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace orvella::BriefingAction {

// The flag "Flag it" sets.
inline constexpr bool flagValue = true;
// Days from today to the due day of a chased task and of an escalation task.
inline constexpr int chaseDays = 7;
// Where an escalation task goes.
inline constexpr Section escalationSection = Section::Action;

// Seven calendar days after the day `now` falls on in `zone`: a day, never an
// instant, so a daylight-saving change or the hour of the press cannot move it.
QDate chaseDue(const QDateTime &now, const QTimeZone &zone);

// The person an item's source names: the part after the first "→", else the
// whole source unless it reads like a meeting; nothing for no source.
std::optional<QString> person(const std::optional<QString> &source);

// "Schedule a call with <person> about <title>", or "Schedule a call about
// <title>" when the source names nobody.
QString escalationTitle(const Item &item);

// The key an answer is kept under: the kind's text, ":" and the target.
QString answerKey(Kind kind, const QString &target);

// A finding is answered when this screen recorded an answer or the service holds one.
bool isAnswered(bool locally, const std::optional<QString> &disposition);

// "Flagged · still open", "Dropped", "No action · done since", ...
QString recordLine(const std::optional<QString> &disposition, const std::optional<Item> &item);

namespace Receipt {
// "Deleted “<title>”".
QString dropped(const QString &title);
} // namespace Receipt

} // namespace orvella::BriefingAction

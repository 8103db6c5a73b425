#pragma once

// One card of the latest briefing's sections as plain data: a finding that
// waits for an answer, an observation, or a record line once everything is
// answered. The sections build them from the store and the answers given;
// the card list draws them and reports which of their actions was chosen.

#include "model/briefingaction.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace orvella {

// What a card offers, in the order its controls show.
enum class CardAction {
    Act, // "Flag it", "Chase" or "Drop"
    Escalate,
    Ignore,
    GotIt,
    StopTelling,
    ToggleTasks, // an observation's "<n> tasks"
    ShowTask, // one of an observation's task lines
};

struct BriefingCard
{
    enum class Form { Finding, Observation, Record };

    Form form = Form::Finding;
    BriefingAction::Kind kind = BriefingAction::Kind::Critical;
    QString target; // the item id, or the observation's slug
    QString title; // the task's title, the observation's text, or the record's title
    QString detail; // the finding's reason, or the record's line

    // Findings: the row of details about the task.
    QString source;
    std::optional<QString> due;
    bool overdue = false;
    bool highPriority = false;
    bool focused = false;
    // An answer to this finding is being carried out: its buttons wait.
    bool busy = false;

    // Observations: the tasks they were drawn from.
    qsizetype taskCount = 0;
    bool expanded = false;
    QList<std::pair<QString, QString>> tasks; // id and title of each shown line, when expanded

    // Records: a finding's title is set in medium weight, an observation's not;
    // a task that is gone is named in the muted colour. A past briefing's
    // finding also shows its reason between the title and the record line.
    bool strongTitle = false;
    bool mutedTitle = false;
    QString why;
};

// A button of a card.
struct CardButton
{
    CardAction action;
    QString label;
    bool prominent; // filled; otherwise outlined
    bool alarming; // tinted in the overdue colour instead of the accent
};

// The buttons of a card, left to right; none for a record.
QList<CardButton> cardButtons(const BriefingCard &card);

// Every action a card offers, in reading order, with its text: what its
// menu lists. A task line is ShowTask with the task's id.
struct CardChoice
{
    CardAction action;
    QString label;
    QString taskId;
};
QList<CardChoice> cardChoices(const BriefingCard &card);

// The tasks an observation shows while open, as a reader hears them; empty
// while closed or with none to show.
QString shownTasksReading(const BriefingCard &card);

} // namespace orvella

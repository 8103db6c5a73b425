/*
 * Works out what a card offers from its data alone: its buttons, its menu entries and the spoken
 * list of its tasks. cardChoices() takes its answers from cardButtons(), so the menu offers the
 * same ones as the buttons, in the same order.
 */
#include "app/ai/briefingcard.h"

#include "app/ai/briefingrules.h"
#include "model/briefinghelp.h"

using namespace Qt::StringLiterals;

namespace orvella {

namespace Labels = BriefingHelp::Labels;
using Kind = BriefingAction::Kind;

QList<CardButton> cardButtons(const BriefingCard &card)
{
    switch (card.form) {
    case BriefingCard::Form::Record:
        return {};
    case BriefingCard::Form::Observation:
        return {{CardAction::GotIt, Labels::gotIt, true, false},
                {CardAction::StopTelling, Labels::stopTelling, false, false}};
    case BriefingCard::Form::Finding:
        break;
    }
    // Past here the card is a finding. Its main button carries Act whatever the kind, so a
    // receiver has to look at the kind to know what Act means; Ignore comes last for each kind.
    QList<CardButton> buttons;
    switch (card.kind) {
    case Kind::Critical:
        buttons.append({CardAction::Act, Labels::doToday, true, false});
        break;
    case Kind::Chase:
        buttons.append({CardAction::Act, Labels::chase, true, false});
        buttons.append({CardAction::Escalate, Labels::escalate, false, false});
        break;
    case Kind::Drop:
        buttons.append({CardAction::Act, Labels::drop, true, true});
        break;
    case Kind::Observation:
        buttons.append({CardAction::Act, Labels::gotIt, true, false});
        break;
    }
    buttons.append({CardAction::Ignore, Labels::ignore, false, false});
    return buttons;
}

QList<CardChoice> cardChoices(const BriefingCard &card)
{
    QList<CardChoice> choices;
    if (card.form == BriefingCard::Form::Observation && card.taskCount > 0) {
        // Heard or chosen from a menu away from the card, the toggle says
        // what it does, and so whether the tasks show now.
        const QString count = BriefingRules::taskCount(card.taskCount);
        choices.append({CardAction::ToggleTasks, (card.expanded ? u"Hide "_s : u"Show "_s) + count, QString()});
        for (const auto &[id, title] : card.tasks)
            choices.append({CardAction::ShowTask, u"\u00B7 "_s + title, id});
    }
    for (const CardButton &button : cardButtons(card))
        choices.append({button.action, button.label, QString()});
    return choices;
}

QString shownTasksReading(const BriefingCard &card)
{
    if (card.form != BriefingCard::Form::Observation || !card.expanded || card.tasks.isEmpty())
        return {};
    // Titles are trimmed so that no space stands before a comma: " Call the bank " and "Pay rent"
    // read as "Tasks: Call the bank, Pay rent".
    QStringList titles;
    for (const auto &task : card.tasks)
        titles.append(task.second.trimmed());
    return u"Tasks: "_s + titles.join(u", "_s);
}

} // namespace orvella

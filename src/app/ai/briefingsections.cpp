/*
 * Turns briefing findings and observations into cards, and the cards into a titled block of
 * widgets. The pending sections filter through BriefingRules and connect their list to the
 * handlers, while the record sections show every entry and connect nothing. Cards are built before
 * any widget, so an empty section returns nullptr without leaving a stray child in the parent.
 * Nothing here is updated in place: a change in the store or the answers shows only when a section
 * is built again.
 */
#include "app/ai/briefingsections.h"

#include "app/ai/aiwidgets.h"
#include "app/ai/briefedtasks.h"
#include "app/ai/briefingcardlist.h"
#include "app/ai/briefingrules.h"
#include "kit/drawing/drawing.h"
#include "kit/drawing/icons.h"
#include "kit/text/outsidetext.h"
#include "kit/theme/helpstyle.h"
#include "model/briefinghelp.h"
#include "store/findingactions.h"
#include "store/store.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

using Kind = BriefingAction::Kind;

// Passing the widget to the constructor installs the layout on it, and the widget then owns it.
// The margins are set to zero because the style's defaults would otherwise indent each block.
QVBoxLayout *column(QWidget *widget, int spacing)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A section: its heading over its cards.
QWidget *section(const QString &objectName, const QString &title, QList<BriefingCard> cards, bool interactive,
                 const Palette &palette, QWidget *parent, BriefingCardList *&list)
{
    // The parent owns the block, and the block owns the heading and the list, so deleting the
    // block removes them all.
    auto *block = new QWidget(parent);
    block->setObjectName(objectName);
    QVBoxLayout *rows = column(block, 8);
    rows->addWidget(sectionTitle(title, palette, block));
    // Handed back through the reference so that the caller can connect it; the returned block
    // alone gives no direct way to it.
    list = new BriefingCardList(interactive, block);
    list->setObjectName(u"cards"_s);
    // The heading is a separate label, so the list carries the title itself for assistive
    // technology, in its original case.
    list->setAccessibleName(title);
    list->setCards(std::move(cards));
    rows->addWidget(list);
    return block;
}

BriefingCard makeCard(BriefingCard::Form form, Kind kind, const QString &target, const QString &title,
                  const QString &detail)
{
    BriefingCard made;
    made.form = form;
    made.kind = kind;
    made.target = target;
    made.title = title;
    made.detail = detail;
    return made;
}

// Passes a chosen action to its handler. Only `answering` may be left empty; calling any other
// empty handler throws std::bad_function_call, so those must be set for the actions a list can
// send.
void carryOut(const BriefingCard &card, CardAction action, const QString &taskId, const SectionHandlers &handlers)
{
    if (action != CardAction::ToggleTasks && action != CardAction::ShowTask && handlers.answering)
        handlers.answering(card);
    switch (action) {
    case CardAction::Act:
        handlers.act(card.kind, card.target);
        break;
    case CardAction::Escalate:
        handlers.escalate(card.target);
        break;
    case CardAction::Ignore:
        handlers.ignore(card.kind, card.target);
        break;
    case CardAction::GotIt:
        handlers.gotIt(card.target);
        break;
    case CardAction::StopTelling:
        // Goes through the same handler as Ignore, with the kind fixed, so target is read as an
        // observation's slug.
        handlers.ignore(Kind::Observation, card.target);
        break;
    case CardAction::ToggleTasks:
        handlers.toggleTasks(card.target);
        break;
    case CardAction::ShowTask:
        // The one action that uses taskId: the card's own target is the observation or finding,
        // not the task picked inside it.
        handlers.select(taskId);
        break;
    }
}

void answerWith(BriefingCardList *list, const SectionHandlers &handlers)
{
    // The lambda copies the handlers because the caller's reference may be gone by the time a card
    // is clicked. With the list as context object, the connection ends when the list is destroyed.
    QObject::connect(list, &BriefingCardList::actionChosen, list,
                     [handlers](const BriefingCard &card, CardAction action, const QString &taskId) {
                         carryOut(card, action, taskId, handlers);
                     });
}

} // namespace

QLabel *sectionTitle(const QString &title, const Palette &palette, QWidget *parent)
{
    QLabel *label = plainLabel(title.toUpper(), systemFont(11, QFont::DemiBold), palette.muted, parent);
    label->setObjectName(u"sectionTitle"_s);
    return label;
}

QList<BriefingCard> findingCards(Kind kind, const QList<BriefingFinding> &findings, const SectionInputs &inputs)
{
    QList<BriefingCard> cards;
    for (const BriefingFinding &finding : BriefingRules::pending(kind, findings, inputs.actions.answered())) {
        // A finding whose task has gone draws no card.
        const std::optional<Item> item = inputs.store.item(finding.itemId);
        if (!item)
            continue;
        // The item id becomes the card's target, which carryOut later hands to the handlers. The
        // title is reduced to one line, while the reason may keep its line breaks.
        BriefingCard made = makeCard(BriefingCard::Form::Finding, kind, finding.itemId,
                                 shownText(item->title, TextPlace::OneLine), shownText(finding.why, TextPlace::Lines));
        // The reason read the task as it was then; changed since, it is
        // told as such, not as if it still held.
        if (inputs.briefed && inputs.briefed->changedSince(inputs.briefingId, *item) && !made.detail.isEmpty())
            made.detail = BriefedTasks::beforeTheChange(made.detail);
        // A task without a source gives an empty string here.
        made.source = shownText(item->source.value_or(QString()), TextPlace::OneLine);
        made.due = item->dueLabel(inputs.today);
        made.overdue = item->isOverdue(inputs.today);
        made.highPriority = item->priority == Priority::High;
        // An empty `focused` function leaves the card unfocused instead of being called.
        made.focused = inputs.focused && inputs.focused(*item);
        // Looked up by kind as well as id, as answers are.
        made.busy = inputs.actions.isActing(kind, finding.itemId);
        cards.append(std::move(made));
    }
    return cards;
}

QList<BriefingCard> observationCards(const QList<BriefingObservation> &observations, const SectionInputs &inputs,
                                     const QSet<QString> &expanded)
{
    QList<BriefingCard> cards;
    for (const BriefingObservation &observation :
         BriefingRules::pending(observations, inputs.actions.answered())) {
        BriefingCard made = makeCard(BriefingCard::Form::Observation, Kind::Observation, observation.slug,
                                 shownText(observation.text, TextPlace::Lines), QString());
        made.taskCount = observation.itemIds.size();
        // An observation without tasks stays closed even when its slug is in `expanded`. With
        // three ids, one of them gone, an open card has a taskCount of 3 and two entries in tasks;
        // a closed card has the count alone and looks nothing up in the store.
        made.expanded = made.taskCount > 0 && expanded.contains(observation.slug);
        if (made.expanded) {
            for (const QString &id : observation.itemIds) {
                // A task that is gone shows nothing; the count still includes it.
                if (const std::optional<Item> item = inputs.store.item(id))
                    made.tasks.append({id, shownText(item->title, TextPlace::OneLine)});
            }
        }
        cards.append(std::move(made));
    }
    return cards;
}

QWidget *findingSection(const QString &title, Kind kind, const QList<BriefingFinding> &findings,
                        const SectionInputs &inputs, const SectionHandlers &handlers, const Palette &palette,
                        QWidget *parent)
{
    // Empty when everything is answered, and also when the only findings still pending belong to
    // tasks that are gone.
    QList<BriefingCard> cards = findingCards(kind, findings, inputs);
    if (cards.isEmpty())
        return nullptr;
    BriefingCardList *list = nullptr;
    QWidget *block =
        section(u"findings:"_s + rawValue(kind), title, std::move(cards), true, palette, parent, list);
    // section() has set `list` by now, so this must come after it.
    answerWith(list, handlers);
    return block;
}

QWidget *recordSection(const QString &title, Kind kind, const QList<BriefingFinding> &findings,
                       const SectionInputs &inputs, const Palette &palette, QWidget *parent)
{
    if (findings.isEmpty())
        return nullptr;
    QList<BriefingCard> cards;
    for (const BriefingFinding &finding : findings) {
        // Unlike in findingCards, a missing item does not skip the finding: the record keeps its
        // line, with a fixed text for the title.
        const std::optional<Item> item = inputs.store.item(finding.itemId);
        // An answer given here counts at once, even while the finding's own disposition is still
        // unset.
        const std::optional<QString> word = BriefingRules::recordedWord(
            BriefingAction::answerKey(kind, finding.itemId), finding.disposition, inputs.actions.answered());
        BriefingCard made =
            makeCard(BriefingCard::Form::Record, kind, finding.itemId,
                 item ? shownText(item->title, TextPlace::Lines) : u"(this task is gone)"_s,
                 BriefingAction::recordLine(word, item));
        made.strongTitle = true;
        cards.append(std::move(made));
    }
    BriefingCardList *list = nullptr;
    // The list is not interactive and no handlers are connected; `list` is there only because
    // section() needs somewhere to put it.
    return section(u"records:"_s + rawValue(kind), title, std::move(cards), false, palette, parent, list);
}

QWidget *observationsBlock(const QList<BriefingObservation> &observations, const SectionInputs &inputs,
                           const QSet<QString> &expanded, const SectionHandlers &handlers,
                           const Palette &palette, QWidget *parent)
{
    // Follows findingSection, but the store cannot empty this list: an observation keeps its card
    // even when all its tasks are gone.
    QList<BriefingCard> cards = observationCards(observations, inputs, expanded);
    if (cards.isEmpty())
        return nullptr;
    BriefingCardList *list = nullptr;
    QWidget *block = section(u"observations"_s, BriefingHelp::sectionTitle(Kind::Observation), std::move(cards),
                             true, palette, parent, list);
    answerWith(list, handlers);
    return block;
}

QWidget *observationRecords(const QList<BriefingObservation> &observations, const SectionInputs &inputs,
                            const Palette &palette, QWidget *parent)
{
    if (observations.isEmpty())
        return nullptr;
    QList<BriefingCard> cards;
    for (const BriefingObservation &observation : observations) {
        const std::optional<QString> word =
            BriefingRules::recordedWord(BriefingAction::answerKey(Kind::Observation, observation.slug),
                                        observation.disposition, inputs.actions.answered());
        // The target is a slug, not a task id, so recordLine gets no item and has only the word to
        // go on.
        cards.append(makeCard(BriefingCard::Form::Record, Kind::Observation, observation.slug,
                          shownText(observation.text, TextPlace::Lines),
                          BriefingAction::recordLine(word, std::nullopt)));
    }
    BriefingCardList *list = nullptr;
    return section(u"records:observation"_s, BriefingHelp::sectionTitle(Kind::Observation), std::move(cards), false,
                   palette, parent, list);
}

} // namespace orvella

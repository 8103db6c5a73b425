#pragma once

// The sections of the latest briefing: the cards of the findings that wait
// for an answer, the record lines once everything is answered, and the block
// of observations. Each is a heading over a painted list of cards, built
// afresh from the store, the answers given so far and the briefing; a section
// with nothing to show is not built at all.

#include "api/briefingrecords.h"
#include "app/ai/briefingcard.h"
#include "kit/theme/palette.h"

#include <QDate>
#include <QSet>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace orvella {

class BriefedTasks;

class FindingActions;
class Item;
class Store;

struct SectionInputs
{
    const Store &store;
    const FindingActions &actions;
    QDate today;
    // Whether an item touches one of the user's focus terms.
    const std::function<bool(const Item &)> &focused;
    // The briefing's tasks as the window first showed them, where kept.
    const BriefedTasks *briefed = nullptr;
    QString briefingId;
};

// What the cards' controls ask for; the panel carries it out.
struct SectionHandlers
{
    std::function<void(BriefingAction::Kind, QString itemId)> act;
    std::function<void(QString itemId)> escalate;
    std::function<void(BriefingAction::Kind, QString target)> ignore;
    std::function<void(QString slug)> gotIt;
    std::function<void(QString slug)> toggleTasks;
    std::function<void(QString itemId)> select;
    // A card is being answered (not opened, not shown more of), before the
    // answer is carried out.
    std::function<void(const BriefingCard &card)> answering;
};

// The title in upper case, small and semibold, in the muted colour.
QLabel *sectionTitle(const QString &title, const Palette &palette, QWidget *parent);

// The cards of the pending findings whose task is still in the list.
QList<BriefingCard> findingCards(BriefingAction::Kind kind, const QList<BriefingFinding> &findings,
                                 const SectionInputs &inputs);
// The cards of the pending observations; `expanded` names those whose tasks show.
QList<BriefingCard> observationCards(const QList<BriefingObservation> &observations, const SectionInputs &inputs,
                                     const QSet<QString> &expanded);

// The heading and a card per pending finding whose task is still in the list;
// nullptr when there is no such card: a heading stands only over a card.
QWidget *findingSection(const QString &title, BriefingAction::Kind kind,
                        const QList<BriefingFinding> &findings, const SectionInputs &inputs,
                        const SectionHandlers &handlers, const Palette &palette, QWidget *parent);

// The heading and what became of every finding; nullptr for an empty list.
QWidget *recordSection(const QString &title, BriefingAction::Kind kind,
                       const QList<BriefingFinding> &findings, const SectionInputs &inputs,
                       const Palette &palette, QWidget *parent);

// The pending observations as cards; nullptr when none is pending.
QWidget *observationsBlock(const QList<BriefingObservation> &observations, const SectionInputs &inputs,
                           const QSet<QString> &expanded, const SectionHandlers &handlers,
                           const Palette &palette, QWidget *parent);

// Every observation with what became of it; nullptr for an empty list.
QWidget *observationRecords(const QList<BriefingObservation> &observations, const SectionInputs &inputs,
                            const Palette &palette, QWidget *parent);

} // namespace orvella

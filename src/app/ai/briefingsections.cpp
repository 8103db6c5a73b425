#include "app/ai/briefingsections.h"

#include "app/ai/aiwidgets.h"
#include "app/ai/briefingrules.h"
#include "app/ai/findingcard.h"
#include "kit/drawing/drawing.h"
#include "kit/drawing/icons.h"
#include "kit/theme/helpstyle.h"
#include "model/briefinghelp.h"
#include "store/findingactions.h"
#include "store/store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

using Kind = BriefingAction::Kind;

QVBoxLayout *column(QWidget *widget, int spacing)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The title of a record line: the task's, or a note that it is gone.
QWidget *recordRow(const QString &title, const QString &line, const Palette &palette, QWidget *parent,
                   const QFont &titleFont)
{
    auto *row = new QWidget(parent);
    QVBoxLayout *lines = column(row, 2);
    lines->addWidget(plainLabel(title, titleFont, palette.text, row));
    lines->addWidget(plainLabel(line, textStyleFont(TextStyle::Caption), palette.faint, row));
    return row;
}

} // namespace

QLabel *sectionTitle(const QString &title, const Palette &palette, QWidget *parent)
{
    QLabel *label = plainLabel(title.toUpper(), systemFont(11, QFont::DemiBold), palette.muted, parent);
    label->setObjectName(u"sectionTitle"_s);
    return label;
}

QWidget *findingSection(const QString &title, Kind kind, const QList<BriefingFinding> &findings,
                        const SectionInputs &inputs, const SectionHandlers &handlers, const Palette &palette,
                        QWidget *parent)
{
    const QList<BriefingFinding> waiting = BriefingRules::pending(kind, findings, inputs.actions.answered());
    if (waiting.isEmpty())
        return nullptr;
    auto *section = new QWidget(parent);
    section->setObjectName(u"findings:"_s + rawValue(kind));
    QVBoxLayout *rows = column(section, 8);
    rows->addWidget(sectionTitle(title, palette, section));
    for (const BriefingFinding &finding : waiting) {
        // A finding whose task has gone keeps its heading but draws no card.
        const std::optional<Item> item = inputs.store.item(finding.itemId);
        if (!item)
            continue;
        const bool focused = inputs.focused && inputs.focused(*item);
        auto *card = new FindingCard(*item, finding.why, kind, focused,
                                     inputs.actions.isActing(kind, finding.itemId), inputs.today, section);
        card->setObjectName(u"card:"_s + finding.itemId);
        const QString id = finding.itemId;
        QObject::connect(card, &FindingCard::actRequested, section,
                         [act = handlers.act, kind, id] { act(kind, id); });
        QObject::connect(card, &FindingCard::escalateRequested, section,
                         [escalate = handlers.escalate, id] { escalate(id); });
        QObject::connect(card, &FindingCard::ignoreRequested, section,
                         [ignore = handlers.ignore, kind, id] { ignore(kind, id); });
        rows->addWidget(card);
    }
    return section;
}

QWidget *recordSection(const QString &title, Kind kind, const QList<BriefingFinding> &findings,
                       const SectionInputs &inputs, const Palette &palette, QWidget *parent)
{
    if (findings.isEmpty())
        return nullptr;
    auto *section = new QWidget(parent);
    section->setObjectName(u"records:"_s + rawValue(kind));
    QVBoxLayout *rows = column(section, 8);
    rows->addWidget(sectionTitle(title, palette, section));
    for (const BriefingFinding &finding : findings) {
        const std::optional<Item> item = inputs.store.item(finding.itemId);
        const std::optional<QString> word = BriefingRules::recordedWord(
            BriefingAction::answerKey(kind, finding.itemId), finding.disposition, inputs.actions.answered());
        rows->addWidget(recordRow(item ? item->title : u"(this task is gone)"_s,
                                  BriefingAction::recordLine(word, item), palette, section,
                                  systemFont(13, QFont::Medium)));
    }
    return section;
}

QWidget *observationsBlock(const QList<BriefingObservation> &observations, const SectionInputs &inputs,
                           const QSet<QString> &expanded, const SectionHandlers &handlers,
                           const Palette &palette, QWidget *parent)
{
    const QList<BriefingObservation> waiting =
        BriefingRules::pending(observations, inputs.actions.answered());
    if (waiting.isEmpty())
        return nullptr;
    auto *block = new QWidget(parent);
    block->setObjectName(u"observations"_s);
    QVBoxLayout *rows = column(block, 8);
    rows->addWidget(sectionTitle(BriefingHelp::sectionTitle(Kind::Observation), palette, block));
    for (const BriefingObservation &observation : waiting) {
        auto *card = new RoundedBox(&Palette::surface, &Palette::border, block);
        card->setObjectName(u"observation:"_s + observation.slug);
        auto *parts = new QVBoxLayout(card);
        parts->setContentsMargins(12, 12, 12, 12);
        parts->setSpacing(8);
        parts->addWidget(plainLabel(observation.text, systemFont(13), palette.text, card));

        const QString slug = observation.slug;
        if (!observation.itemIds.isEmpty()) {
            const bool open = expanded.contains(slug);
            QPushButton *toggle = makeButton(BriefingRules::taskCount(observation.itemIds.size()),
                                             ButtonLook::Link, ButtonSize::Small, card);
            styleButton(toggle, ButtonLook::Link, ButtonSize::Small, palette, palette.accent);
            toggle->setObjectName(u"toggle"_s);
            toggle->setIcon(Icons::tinted(open ? u"chevron.down"_s : u"chevron.right"_s, 14, palette.accent));
            toggle->setProperty("chevron", open ? u"chevron.down"_s : u"chevron.right"_s);
            QObject::connect(toggle, &QPushButton::clicked, card,
                             [toggleTasks = handlers.toggleTasks, slug] { toggleTasks(slug); });
            parts->addWidget(toggle);
            if (open) {
                for (const QString &id : observation.itemIds) {
                    // A task that is gone shows nothing; the count above still includes it.
                    const std::optional<Item> item = inputs.store.item(id);
                    if (!item)
                        continue;
                    auto *line = new ElidedLinkButton(u"\u00B7 "_s + item->title, card);
                    styleButton(line, ButtonLook::Link, ButtonSize::Small, palette, palette.muted);
                    line->setObjectName(u"task:"_s + id);
                    line->setToolTip(plainToolTip(u"Show this task"_s));
                    QObject::connect(line, &QPushButton::clicked, card,
                                     [select = handlers.select, id] { select(id); });
                    parts->addWidget(line);
                }
            }
        }

        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        QPushButton *gotIt =
            makeButton(BriefingHelp::Labels::gotIt, ButtonLook::Prominent, ButtonSize::Small, card);
        styleButton(gotIt, ButtonLook::Prominent, ButtonSize::Small, palette, palette.accent);
        QObject::connect(gotIt, &QPushButton::clicked, card,
                         [gotItDone = handlers.gotIt, slug] { gotItDone(slug); });
        QPushButton *stop =
            makeButton(BriefingHelp::Labels::stopTelling, ButtonLook::Bordered, ButtonSize::Small, card);
        styleButton(stop, ButtonLook::Bordered, ButtonSize::Small, palette, palette.accent);
        QObject::connect(stop, &QPushButton::clicked, card,
                         [ignore = handlers.ignore, slug] { ignore(Kind::Observation, slug); });
        buttons->addWidget(gotIt);
        buttons->addWidget(stop);
        buttons->addStretch(1);
        parts->addLayout(buttons);
        rows->addWidget(card);
    }
    return block;
}

QWidget *observationRecords(const QList<BriefingObservation> &observations, const SectionInputs &inputs,
                            const Palette &palette, QWidget *parent)
{
    if (observations.isEmpty())
        return nullptr;
    auto *block = new QWidget(parent);
    block->setObjectName(u"records:observation"_s);
    QVBoxLayout *rows = column(block, 8);
    rows->addWidget(sectionTitle(BriefingHelp::sectionTitle(Kind::Observation), palette, block));
    for (const BriefingObservation &observation : observations) {
        const std::optional<QString> word =
            BriefingRules::recordedWord(BriefingAction::answerKey(Kind::Observation, observation.slug),
                                        observation.disposition, inputs.actions.answered());
        rows->addWidget(recordRow(observation.text, BriefingAction::recordLine(word, std::nullopt), palette,
                                  block, systemFont(13)));
    }
    return block;
}

} // namespace orvella

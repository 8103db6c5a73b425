/*
 * Builds three sample panels, a task list, a review of suggestions and a set of rules, from the
 * fixed data in Showcase. Each builder makes a card, fills its column from the top and ends it
 * with a stretch, so a card made taller gains empty space at the bottom. The helpers above them
 * make the single rows and headings. Nothing here is connected to a signal, so the panels only
 * show. Custom-painted parts ask for their palette at each paint and keep no colours of their own.
 */
#include "app/account/showcasepanels.h"

#include "app/account/showcasesamples.h"
#include "kit/theme/formstyle.h"
#include "kit/controls/divider.h"
#include "kit/drawing/drawing.h"
#include "kit/pills/channelpill.h"
#include "kit/pills/prioritystars.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"
#include "model/rule.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// Tracking is in pixels added between letters: the kickers' 0.8 spreads their capitals slightly.
// At 0 the font's own spacing is left alone.
QFont sampleFont(qreal points, QFont::Weight weight, qreal tracking = 0)
{
    QFont f = systemFont(points, weight);
    if (tracking > 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return f;
}

// `tone` names a member of Palette instead of a fixed colour, so callers choose a role such as
// muted or overdue.
ToneLabel *label(const QString &text, qreal points, QFont::Weight weight, ToneLabel::Tone tone,
                 QWidget *parent)
{
    return new ToneLabel(text, sampleFont(points, weight), tone, parent);
}

// The section's bar at the start of a sample row: 3 × 30, slightly rounded.
class SectionBar : public QWidget
{
public:
    SectionBar(Section section, QWidget *parent)
        : QWidget(parent)
        , m_section(section)
    {
        setFixedSize(3, 30);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(paletteOf(*this).section(m_section));
        // Qt caps a corner radius at half the side, so the 2 becomes 1.5 across a bar 3 wide and
        // its ends come out fully rounded.
        painter.drawRoundedRect(QRectF(rect()), 2, 2);
    }

private:
    Section m_section;
};

// One line that ends in an ellipsis when the panel is too narrow for it.
class ElidedLine : public ToneLabel
{
public:
    using ToneLabel::ToneLabel;

    // A minimum width of 0 lets the layout make the line narrower than its text. The height is
    // kept, so the line is never squeezed vertically.
    QSize minimumSizeHint() const override { return {0, ToneLabel::minimumSizeHint().height()}; }

protected:
    // Replaces the label's own painting. The text is shortened for the width at hand on each paint
    // while text() stays whole, so more of it returns when the panel widens.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
    }
};

QWidget *listRow(const Showcase::ShowcaseRow &row, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(10);
    layout->addWidget(new SectionBar(row.section, widget), 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    auto *title = new ElidedLine(row.title, sampleFont(12, QFont::Medium), &Palette::text, widget);
    // Ignored makes the layout disregard the title's preferred width: a long title takes what the
    // column has and is elided, where it would otherwise push the panel wider.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(title);

    auto *meta = new QHBoxLayout;
    meta->setSpacing(6);
    meta->addWidget(new ChannelPill(row.channel, false, widget));
    if (row.high)
        meta->addWidget(new PriorityStars(Priority::High, false, widget));
    meta->addWidget(label(row.who, 11, QFont::Normal, &Palette::muted, widget));
    if (row.due)
        meta->addWidget(label(*row.due, 11, QFont::DemiBold, &Palette::overdue, widget));
    // Takes the width left over, so the pill, stars and labels stay together at the left.
    meta->addStretch(1);
    column->addLayout(meta);
    layout->addLayout(column, 1);
    return widget;
}

// The row is returned without a parent layout, and the caller must add it to one, which then owns
// it. The labels already belong to `parent`. The kicker keeps its own width while the line takes
// the rest and wraps.
QHBoxLayout *heading(const QString &kicker, ToneLabel::Tone kickerTone, const QString &line, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new ToneLabel(kicker, sampleFont(10, QFont::DemiBold, 0.8), kickerTone, parent));
    auto *title = label(line, 12, QFont::DemiBold, &Palette::text, parent);
    title->setWordWrap(true);
    row->addWidget(title, 1);
    return row;
}

// Installs the layout on the card, so it is called once per card. list() does without it, because
// its rows carry their own insets and its dividers run from edge to edge.
QVBoxLayout *insetColumn(QWidget *card)
{
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    return column;
}

// The badge and the sample button keep to the top, level with the title's first line when the
// title or the reason wraps.
QWidget *suggestionRow(const Showcase::Suggestion &suggestion, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    auto *row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new ShowcaseVerbBadge(suggestion.verb, suggestion.tone, widget), 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(1);
    auto *title = label(suggestion.title, 12, QFont::Medium, &Palette::text, widget);
    title->setWordWrap(true);
    column->addWidget(title);
    auto *reason = label(suggestion.reason, 11, QFont::Normal, &Palette::muted, widget);
    reason->setWordWrap(true);
    column->addWidget(reason);
    row->addLayout(column, 1);
    // A sample: it looks like the review's button and does nothing.
    row->addWidget(label(u"Accept"_s, 11, QFont::DemiBold, &Palette::accent, widget), 0, Qt::AlignTop);
    return widget;
}

} // namespace

void ShowcaseCard::paintEvent(QPaintEvent *)
{
    const Palette &palette = paletteOf(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette.border, 1));
    painter.setBrush(palette.surface);
    // A pen 1 wide is centred on its path, so the path is drawn half a pixel inside. On a card 100
    // wide it runs from 0.5 to 99.5 and the stroke fills 0 to 100; on the bare rect its outer half
    // would be cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

ShowcaseVerbBadge::ShowcaseVerbBadge(const QString &verb, Channel tone, QWidget *parent)
    : QWidget(parent)
    , m_verb(verb)
    , m_tone(tone)
{
    // Set on the widget itself, so that sizeHint() measures with the same font that the painter
    // draws with.
    setFont(sampleFont(9, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ShowcaseVerbBadge::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // The text is drawn centred, so the extra 10 and 4 give 5 at each side and 2 above and below:
    // a verb 40 wide and 11 high asks for 50 × 15.
    return ceilSize(QSizeF(metrics.horizontalAdvance(m_verb) + 10, metrics.height() + 4));
}

void ShowcaseVerbBadge::paintEvent(QPaintEvent *)
{
    const Palette &palette = paletteOf(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The capsule comes first, as its fill would cover a verb already drawn.
    paintCapsule(painter, QRectF(rect()), palette.bgFor(m_tone), std::nullopt);
    painter.setPen(palette.fgFor(m_tone));
    painter.drawText(QRectF(rect()), Qt::AlignCenter, m_verb);
}

namespace ShowcasePanels {

ShowcaseCard *list(QWidget *parent)
{
    auto *card = new ShowcaseCard(parent);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QList<Showcase::ShowcaseRow> &rows = Showcase::listRows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A divider goes before each row but the first, so three rows get two and none lies
        // against the card's edge.
        if (i > 0)
            column->addWidget(new Divider(card));
        column->addWidget(listRow(rows.at(i), card));
    }
    column->addStretch(1);
    return card;
}

ShowcaseCard *review(QWidget *parent)
{
    auto *card = new ShowcaseCard(parent);
    auto *column = insetColumn(card);
    column->addLayout(heading(u"OVERNIGHT"_s, &Palette::ai, u"Claude suggests some changes"_s, card));
    for (const Showcase::Suggestion &suggestion : Showcase::suggestions())
        column->addWidget(suggestionRow(suggestion, card));
    column->addStretch(1);
    return card;
}

ShowcaseCard *rules(QWidget *parent)
{
    auto *card = new ShowcaseCard(parent);
    auto *column = insetColumn(card);
    column->addLayout(heading(u"STANDING RULES"_s, &Palette::accent,
                              u"You approve them once; the server enforces them"_s, card));
    for (const Showcase::SampleRule &sample : Showcase::rules()) {
        // A column for each rule keeps its reason 1 below its sentence, while the card's column
        // puts 10 between one rule and the next.
        auto *entry = new QVBoxLayout;
        entry->setSpacing(1);
        // The sentence is worded by Rule from the sample's action and match, so the sample data
        // holds a rule and a reason but no sentence to keep in step.
        auto *sentence = label(Rule::describe(sample.rule.action, sample.rule.match), 12, QFont::Medium,
                               &Palette::text, card);
        sentence->setWordWrap(true);
        sentence->setObjectName(u"ruleSentence"_s);
        entry->addWidget(sentence);
        auto *reason = label(sample.reason, 11, QFont::Normal, &Palette::muted, card);
        reason->setWordWrap(true);
        entry->addWidget(reason);
        column->addLayout(entry);
    }
    column->addStretch(1);
    return card;
}

} // namespace ShowcasePanels

} // namespace orvella

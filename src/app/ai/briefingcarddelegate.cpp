/*
 * Draws the briefing's cards in an item view, measures them, and turns clicks on their painted
 * controls into actionChosen. geometry() places the parts of a card; sizing, painting, hit testing
 * and tool tips all ask it, so they agree as long as they pass the same card, row rectangle and
 * last flag. sizeHint() measures the first rows and can then answer with mean heights, and paint()
 * puts a row's true height in place of a guess when it first draws it. Heights are kept by row for
 * one width, so forgetHeights() must follow a change of the cards.
 */
#include "app/ai/briefingcarddelegate.h"

#include "app/ai/aiwidgets.h"
#include "app/ai/briefingcardmodel.h"
#include "app/ai/briefingrules.h"
#include "kit/drawing/blocklayout.h"
#include "kit/drawing/drawing.h"
#include "kit/drawing/icons.h"
#include "kit/drawing/paintedrow.h"
#include "kit/pills/focuschip.h"
#include "kit/pills/prioritystars.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

constexpr int padding = 12;
constexpr int findingSpacing = 6;
constexpr int observationSpacing = 8;
constexpr int detailSpacing = 8;
constexpr int buttonSpacing = 8;
constexpr int chevronSide = 14;
constexpr int recordLineGap = 2;
constexpr int reasonedRecordGap = 4; // between the lines of a record that gives its reason
constexpr int unbounded = 1 << 24;
const int highStars = PriorityStars::starCount(Priority::High, false);

// Used for both measuring and painting; with different fonts the text would wrap other than its
// place allows. A record's title is medium only if it is strong and not muted.
QFont titleFont(const BriefingCard &card)
{
    const bool strong = card.form == BriefingCard::Form::Finding ||
        (card.form == BriefingCard::Form::Record && card.strongTitle && !card.mutedTitle);
    return strong ? systemFont(13, QFont::Medium) : systemFont(13);
}

QFont captionFont()
{
    return textStyleFont(TextStyle::Caption);
}

QFont linkFont()
{
    return textStyleFont(TextStyle::Caption, QFont::Medium);
}

// Breaks the lines afresh at the rectangle's width, so `rect` must be one that geometry() gave for
// the same text and font.
void drawWrapped(QPainter &painter, const QRect &rect, const QString &text, const QFont &font,
                 const QColor &colour)
{
    QTextLayout layout(text, font);
    layOutWrapped(layout, rect.width());
    painter.setPen(colour);
    layout.draw(&painter, rect.topLeft());
}

// A detail or task line: cut to its room, never wrapped.
constexpr int lineFlags = Qt::AlignLeft | Qt::AlignVCenter;

QString taskLine(const QString &title)
{
    return u"\u00B7 "_s + title;
}

// Gives null for an index with no model, a model of another class or a row past the end, and
// callers must allow for that. The card is the model's own, so the pointer must not be kept once
// the model may change.
const BriefingCard *cardAt(const QModelIndex &index)
{
    const auto *model = qobject_cast<const BriefingCardModel *>(index.model());
    return model && index.row() < model->rowCount() ? &model->card(index.row()) : nullptr;
}

// The cards measured first at a width: more than a screen's worth.
constexpr int measuredFirst = 48;

// What a card's height depends on besides its texts: cards of one shape
// differ only by how their texts wrap.
quint32 shapeOf(const BriefingCard &card, bool last)
{
    // Each fact has its own bits: the form 0 and 1, the flags 2 to 8, the number of tasks 9 to 16
    // (held to 255 so that it cannot spill over), the reason 17. A last finding with a source and
    // a due date gives 4 + 32 + 64 = 100. A new fact needs bits of its own, or unlike cards would
    // share a mean.
    return quint32(card.form) | quint32(last) << 2 | quint32(card.taskCount > 0) << 3 |
        quint32(card.expanded) << 4 | quint32(!card.source.isEmpty()) << 5 | quint32(card.due.has_value()) << 6 |
        quint32(card.highPriority) << 7 | quint32(card.focused) << 8 |
        quint32(std::min<qsizetype>(card.tasks.size(), 255)) << 9 | quint32(!card.why.isEmpty()) << 17;
}

int viewWidth(const QStyleOptionViewItem &option)
{
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        return view->viewport()->width();
    return option.rect.width();
}

} // namespace

// Buttons that are never shown: they measure the cards' buttons, so that
// those take the room of the pane's others.
struct BriefingCardDelegate::Prototypes
{
    // Stands first because members are made in order and the buttons take it as their parent. It
    // also owns them, so the plain pointers need no deleting.
    QWidget holder;
    QPushButton *prominent;
    QPushButton *alarming;
    QPushButton *bordered;
    QRgb styledFor = 0;
    bool styled = false;

    Prototypes()
        : prominent(makeButton(QString(), ButtonLook::Prominent, ButtonSize::Small, &holder))
        , alarming(makeButton(QString(), ButtonLook::Prominent, ButtonSize::Small, &holder))
        , bordered(makeButton(QString(), ButtonLook::Bordered, ButtonSize::Small, &holder))
    {
    }

    void style(const Palette &palette)
    {
        if (styled && styledFor == palette.surface.rgba())
            return;
        styled = true;
        styledFor = palette.surface.rgba();
        styleButton(prominent, ButtonLook::Prominent, ButtonSize::Small, palette, palette.accent);
        styleButton(alarming, ButtonLook::Prominent, ButtonSize::Small, palette, palette.overdue);
        styleButton(bordered, ButtonLook::Bordered, ButtonSize::Small, palette, palette.accent);
        // Widgets are normally polished when shown, and these never are; doing it here lets the
        // style sheet's padding count in their size hints.
        holder.ensurePolished();
        for (QWidget *widget : holder.findChildren<QWidget *>())
            widget->ensurePolished();
    }

    QPushButton *button(const CardButton &look)
    {
        return !look.prominent ? bordered : look.alarming ? alarming : prominent;
    }
};

BriefingCardDelegate::BriefingCardDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

// Defined here, where Prototypes is complete: the unique_ptr needs the full type to delete it.
BriefingCardDelegate::~BriefingCardDelegate() = default;

BriefingCardDelegate::Prototypes &BriefingCardDelegate::prototypes(const QWidget *view) const
{
    // Built on first use. A call without a view keeps whatever style the buttons already have, and
    // falls back on the light colours only when they have none.
    if (!m_prototypes)
        m_prototypes = std::make_unique<Prototypes>();
    // Sizes do not depend on colours: only painting asks for the view's.
    if (view)
        m_prototypes->style(paletteOf(*view));
    else if (!m_prototypes->styled)
        m_prototypes->style(Palette::light());
    return *m_prototypes;
}

QSize BriefingCardDelegate::buttonSize(const CardButton &button) const
{
    // The key leaves out the alarming look, since that differs from the prominent one in colour
    // alone. The label belongs in it because the width follows the text.
    const QString key = (button.prominent ? u"p:"_s : u"b:"_s) + button.label;
    if (const auto found = m_buttonSizes.constFind(key); found != m_buttonSizes.constEnd())
        return *found;
    Prototypes &made = prototypes(nullptr);
    QPushButton *prototype = made.button(button);
    prototype->setText(QString(button.label).replace(u'&', u"&&"_s));
    const QSize size = prototype->sizeHint();
    m_buttonSizes.insert(key, size);
    return size;
}

// Rows are known by number alone, so after cards are added, removed or changed a stored height
// could belong to another card. The width stays, as do the button sizes, which do not depend on
// the rows.
void BriefingCardDelegate::forgetHeights()
{
    m_heights.clear();
    m_guessed.clear();
    m_means.clear();
}

// Wrapping depends on the width, so heights, guesses and means hold for one width and are dropped
// together. This has to run before a height is looked up.
void BriefingCardDelegate::followWidth(int width) const
{
    if (width == m_heightWidth)
        return;
    m_heights.clear();
    m_guessed.clear();
    m_means.clear();
    m_heightWidth = width;
}

// Only the rectangle's width matters for the height, so the card is measured at the origin.
// sizeHint() comes here only for a row with no stored height, so a row enters its shape's mean at
// most once per width, and guesses never do.
int BriefingCardDelegate::knownHeight(const BriefingCard &card, int row, int width, bool last) const
{
    const int height = geometry(card, QRect(0, 0, width, 0), last).height;
    m_heights.insert(row, height);
    Mean &mean = m_means[shapeOf(card, last)];
    mean.sum += height;
    ++mean.count;
    return height;
}

// Walks down the card once, in the coordinates of `item`, whose height is not read. A part the
// card lacks keeps an empty rectangle, which painting tests for. Below the box comes the gap to
// the next card, left off for the last row.
CardGeometry BriefingCardDelegate::geometry(const BriefingCard &card, const QRect &item, bool last) const
{
    CardGeometry g;
    const int width = std::max(1, item.width());
    const auto whole = [](const QRectF &placed) {
        return placed.toRect();
    };

    if (card.form == BriefingCard::Form::Record) {
        const int lineGap = card.why.isEmpty() ? recordLineGap : reasonedRecordGap;
        BlockColumn lines(item.left(), item.top(), width);
        g.title = whole(lines.text(card.title, titleFont(card), TextMeasure::LaidOut));
        lines.skip(lineGap);
        if (!card.why.isEmpty()) {
            g.reason = whole(lines.text(card.why, captionFont(), TextMeasure::LaidOut));
            lines.skip(lineGap);
        }
        g.detail = whole(lines.text(card.detail, captionFont(), TextMeasure::LaidOut));
        g.box = QRect(item.left(), item.top(), width, int(lines.next()) - item.top());
        g.height = g.box.height() + (last ? 0 : gap);
        return g;
    }

    // Held at 1 for a view narrower than the padding: at width 20 the room would be -4.
    const int inner = std::max(1, width - 2 * padding);
    BlockColumn column(item.left() + padding, item.top() + padding, inner);
    const int spacing = card.form == BriefingCard::Form::Finding ? findingSpacing : observationSpacing;

    g.title = whole(column.text(card.title, titleFont(card), TextMeasure::LaidOut));
    column.skip(spacing);

    if (card.form == BriefingCard::Form::Finding) {
        const QFontMetrics caption(captionFont());
        // An absent part has the size of a default QSize, -1 by -1: it cannot raise the row's
        // height, and the test for widths above 0 leaves it out of the sum below.
        const QSize starSize = card.highPriority ? PriorityStars::starsSize(highStars) : QSize();
        const QSize chipSize = card.focused ? FocusChip::chipSize() : QSize();
        // Whole pixels up from the text's true advance: a rectangle of the
        // rounded advance can be a fraction short, and the text is cut to "Le…".
        const auto advance = [](const QString &text) {
            return int(std::ceil(QFontMetricsF(captionFont()).horizontalAdvance(text)));
        };
        const int dueWidth = card.due ? advance(*card.due) : 0;
        const bool anyDetail = !card.source.isEmpty() || card.due || card.highPriority || card.focused;
        if (anyDetail) {
            const int rowHeight = std::max({caption.height(), starSize.height(), chipSize.height()});
            ControlLine details(column.left(), column.right(), column.next(), detailSpacing);
            details.withHeight(rowHeight, true);
            if (!card.source.isEmpty()) {
                // The source gives way to the parts after it, which are never cut.
                int fixed = 0;
                int parts = 0;
                for (const int part : {dueWidth, starSize.width(), chipSize.width()}) {
                    if (part > 0) {
                        fixed += part;
                        ++parts;
                    }
                }
                // With 276 pixels inside, a due date of 50, stars of 40 and a chip of 60, the
                // source gets 276 - 150 - 24 = 102, the 24 being one space of 8 for each later
                // part. A source 130 wide is cut to that; one of 80 takes only its 80.
                const int room = std::max(0, inner - fixed - parts * detailSpacing);
                g.source =
                    whole(details.lead(QSizeF(std::min(advance(card.source), room), caption.height())));
            }
            if (card.due)
                g.due = whole(details.lead(QSizeF(dueWidth, caption.height())));
            if (card.highPriority)
                g.stars = whole(details.lead(starSize));
            if (card.focused)
                g.chip = whole(details.lead(chipSize));
            column.skip(rowHeight + spacing);
        }
        g.detail = whole(column.text(card.detail, captionFont(), TextMeasure::LaidOut));
        column.skip(spacing + 2);
    } else if (card.taskCount > 0) {
        const QFontMetrics link(linkFont());
        const int lineHeight = std::max(chevronSide + 2, link.height());
        const QString count = BriefingRules::taskCount(card.taskCount);
        // 14 for the chevron, 4 between and 2 to spare: a count 40 pixels wide gives a toggle of
        // 60. paint() starts the text after the same 18 pixels, so the two must change together.
        g.toggle = whole(
            column.block(std::min(inner, chevronSide + 4 + link.horizontalAdvance(count) + 2), lineHeight));
        column.skip(spacing);
        if (card.expanded) {
            // Appended in the order of card.tasks, so that hitAt(), hitRect() and paint() can
            // match line and task by index.
            for (const auto &task : card.tasks) {
                const int lineWidth = std::min(inner, link.horizontalAdvance(taskLine(task.second)) + 4);
                g.tasks.append(whole(column.block(lineWidth, link.height())));
                column.skip(spacing);
            }
        }
    }

    // The buttons are placed in the order of cardButtons(), which the other methods call again to
    // learn which rectangle is which. The line's height is asked for only once they are all
    // placed.
    ControlLine buttons(column.left(), column.right(), column.next(), buttonSpacing);
    for (const CardButton &button : cardButtons(card))
        g.buttons.append(whole(buttons.lead(buttonSize(button), ControlLine::Align::Top)));
    column.skip(buttons.height() + padding);
    g.box = QRect(item.left(), item.top(), width, int(column.next()) - item.top());
    g.height = g.box.height() + (last ? 0 : gap);
    return g;
}

std::optional<CardHit> BriefingCardDelegate::hitAt(const BriefingCard &card, const QRect &item, bool last,
                                                   const QPoint &point) const
{
    const CardGeometry g = geometry(card, item, last);
    const QList<CardButton> buttons = cardButtons(card);
    // A point on a button of a busy card ends the search with no hit, so a second answer cannot be
    // clicked while the first is carried out.
    for (qsizetype i = 0; i < buttons.size() && i < g.buttons.size(); ++i) {
        if (hitsControl(g.buttons.at(i), point))
            return card.busy ? std::nullopt : std::optional(CardHit {buttons.at(i).action, QString()});
    }
    if (hitsControl(g.toggle, point))
        return CardHit {CardAction::ToggleTasks, QString()};
    for (qsizetype i = 0; i < g.tasks.size() && i < card.tasks.size(); ++i) {
        if (hitsControl(g.tasks.at(i), point))
            return CardHit {CardAction::ShowTask, card.tasks.at(i).first};
    }
    return std::nullopt;
}

// The way back from hitAt(): finds the place of an action. One the card does not show, such as a
// task line while it is closed, gives an empty rectangle. Matching a button by action alone works
// because no card has two buttons with the same action.
QRect BriefingCardDelegate::hitRect(const BriefingCard &card, const QRect &item, bool last,
                                    const CardHit &hit) const
{
    const CardGeometry g = geometry(card, item, last);
    if (hit.action == CardAction::ToggleTasks)
        return g.toggle;
    if (hit.action == CardAction::ShowTask) {
        for (qsizetype i = 0; i < g.tasks.size() && i < card.tasks.size(); ++i) {
            if (card.tasks.at(i).first == hit.taskId)
                return g.tasks.at(i);
        }
        return {};
    }
    const QList<CardButton> buttons = cardButtons(card);
    for (qsizetype i = 0; i < buttons.size() && i < g.buttons.size(); ++i) {
        if (buttons.at(i).action == hit.action)
            return g.buttons.at(i);
    }
    return {};
}

QSize BriefingCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const BriefingCard *card = cardAt(index);
    const int width = viewWidth(option);
    if (!card)
        return {width, 0};
    followWidth(width);
    const int row = index.row();
    if (const auto found = m_heights.constFind(row); found != m_heights.constEnd())
        return {width, *found};
    const bool last = isLastRow(index);
    // Once 48 rows are measured, a row of a known shape is given the mean of that shape, which
    // saves breaking its text into lines. A shape not met yet is still measured, and so gets a
    // mean.
    if (m_heights.size() >= measuredFirst) {
        const auto mean = m_means.constFind(shapeOf(*card, last));
        if (mean != m_means.constEnd()) {
            // Adding half the count rounds to the nearest pixel: heights of 100 and 103 give (203
            // + 1) / 2 = 102. The count is at least 1, since knownHeight() raises it as it makes
            // the entry.
            const int guess = int((mean->sum + mean->count / 2) / mean->count);
            m_guessed.insert(row, guess);
            return {width, guess};
        }
    }
    return {width, knownHeight(*card, row, width, last)};
}

void BriefingCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const BriefingCard *card = cardAt(index);
    if (!card)
        return;
    const QWidget *view = option.widget;
    const Palette &colours = view ? paletteOf(*view) : Palette::light();
    const CardGeometry g = geometry(*card, option.rect, isLastRow(index));
    // In a rectangle of another width the text would wrap differently, so that height is not kept.
    // Once stored, a row's height is not corrected again at this width.
    if (option.rect.width() == m_heightWidth && !m_heights.contains(index.row())) {
        // Drawn for the first time at this width: its own height from now on.
        m_heights.insert(index.row(), g.height);
        // With no guess on record the default equals the true height and nothing is sent.
        // Otherwise the view is told to ask again, and sizeHint() then finds the height stored
        // just above. The cast is needed because paint() is const and the signal is not.
        if (m_guessed.value(index.row(), g.height) != g.height)
            Q_EMIT const_cast<BriefingCardDelegate *>(this)->sizeHintChanged(index);
    }
    const bool focused = option.state.testFlag(QStyle::State_HasFocus) && view && view->hasFocus() &&
        showsFocusRing(view);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (card->form != BriefingCard::Form::Record) {
        QPainterPath box;
        box.addRoundedRect(QRectF(g.box).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter->fillPath(box, colours.surface);
        painter->setPen(QPen(focused ? colours.accent : colours.border, focused ? 2 : 1));
        painter->drawPath(box);
    } else if (focused) {
        // A record has no edge to recolour, so its ring is drawn 2.5 pixels outside its text.
        painter->setPen(QPen(colours.accent, 1));
        painter->drawRoundedRect(QRectF(g.box).adjusted(-2.5, -2.5, 2.5, 2.5), 4, 4);
    }

    const bool mutedTitle = card->form == BriefingCard::Form::Record && card->mutedTitle;
    const QColor titleColour = mutedTitle ? colours.muted : colours.text;
    drawWrapped(*painter, g.title, card->title, titleFont(*card), titleColour);

    const QFont caption = captionFont();
    if (card->form == BriefingCard::Form::Record) {
        if (!g.reason.isEmpty())
            drawWrapped(*painter, g.reason, card->why, caption, colours.muted);
        drawWrapped(*painter, g.detail, card->detail, caption, colours.faint);
        painter->restore();
        return;
    }
    if (card->form == BriefingCard::Form::Finding) {
        if (!g.source.isEmpty())
            paintElidedLine(*painter, g.source, card->source, caption, colours.muted, lineFlags);
        if (card->due)
            paintElidedLine(*painter, g.due, *card->due, caption,
                            card->overdue ? colours.overdue : colours.muted, lineFlags);
        if (!g.stars.isEmpty())
            PriorityStars::paintStars(*painter, QRectF(g.stars), highStars, Priority::High, colours);
        if (!g.chip.isEmpty())
            FocusChip::paintChip(*painter, QRectF(g.chip), colours);
        drawWrapped(*painter, g.detail, card->detail, caption, colours.muted);
    } else if (!g.toggle.isEmpty()) {
        const QFont link = linkFont();
        const QString chevron = card->expanded ? u"chevron.down"_s : u"chevron.right"_s;
        const QRect mark(g.toggle.left(), g.toggle.center().y() - chevronSide / 2, chevronSide, chevronSide);
        Icons::paint(*painter, chevron, QRectF(mark), colours.accent);
        paintElidedLine(*painter, g.toggle.adjusted(chevronSide + 4, 0, 0, 0),
                        BriefingRules::taskCount(card->taskCount), link, colours.accent, lineFlags);
        for (qsizetype i = 0; i < g.tasks.size() && i < card->tasks.size(); ++i)
            paintElidedLine(*painter, g.tasks.at(i), taskLine(card->tasks.at(i).second), link, colours.muted,
                            lineFlags);
    }

    // The buttons in the look of the pane's own: filled with the tint, or
    // outlined on the surface; dimmed while the card's answer is carried out.
    const QList<CardButton> buttons = cardButtons(*card);
    // This must be the font styleButton() gives small buttons, Caption at medium weight, since
    // their measured sizes set these rectangles.
    const QFont buttonFont = linkFont();
    for (qsizetype i = 0; i < buttons.size() && i < g.buttons.size(); ++i) {
        const CardButton &button = buttons.at(i);
        const std::optional<CardHit> pressed = m_press.pressedOn(index);
        const bool down = pressed && pressed->action == button.action;
        const QRectF frame = QRectF(g.buttons.at(i)).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill;
        QColor ink;
        if (button.prominent) {
            fill = fillUnderWhite(button.alarming ? colours.overdue : colours.accent);
            if (down)
                fill = fill.darker(115);
            // Uses the same 0.45 and 180 as the disabled rule in styleButton(), so a busy card's
            // buttons match the pane's disabled ones.
            if (card->busy)
                fill.setAlphaF(0.45f);
            ink = card->busy ? QColor(255, 255, 255, 180) : QColor(Qt::white);
            painter->setPen(Qt::NoPen);
        } else {
            fill = down ? colours.surfaceSunk : colours.surface;
            ink = card->busy ? colours.faint : colours.text;
            painter->setPen(QPen(controlEdge(colours), 1));
        }
        painter->setBrush(fill);
        painter->drawRoundedRect(frame, 6, 6);
        painter->setFont(buttonFont);
        painter->setPen(ink);
        painter->drawText(g.buttons.at(i), Qt::AlignCenter, button.label);
    }
    painter->restore();
}

bool BriefingCardDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                       const QModelIndex &index)
{
    const PointerStep step = PointerStep::of(*event);
    if (step.kind == PointerStep::Other || !step.left)
        return false;
    const BriefingCard *card = cardAt(index);
    if (!card)
        return false;
    const std::optional<CardHit> hit = hitAt(*card, option.rect, isLastRow(index), step.at.toPoint());
    if (step.isPress())
        m_press.press(index, hit);
    // The action is chosen on release, not on press, and m_press decides whether this release
    // belongs to the press it was told of. It must not say yes for an empty `hit`, which is read
    // below without a check.
    const bool chosen = step.isRelease() && m_press.release(index, hit);
    if (auto *view = qobject_cast<QAbstractItemView *>(const_cast<QWidget *>(option.widget)))
        view->viewport()->update();
    // Sent last, since a receiver may change the model and with it the card; only `hit` is used
    // after that.
    if (chosen)
        Q_EMIT actionChosen(index.row(), hit->action, hit->taskId);
    // True only over a control that answers: a click elsewhere on the card, or on a busy button,
    // is reported as not handled.
    return hit.has_value();
}

bool BriefingCardDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    const BriefingCard *card = cardAt(index);
    if (!card || !view)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const std::optional<CardHit> hit = hitAt(*card, option.rect, isLastRow(index), event->pos());
    const CardGeometry g = geometry(*card, option.rect, isLastRow(index));
    QString tip;
    QRect area;
    if (hit && hit->action == CardAction::ShowTask) {
        tip = u"Show this task"_s;
        area = hitRect(*card, option.rect, isLastRow(index), *hit);
    } else if (g.source.contains(event->pos())) {
        tip = card->source;
        area = g.source;
    }
    showControlToolTip(*event, view->viewport(), tip, area.isEmpty() ? option.rect : area);
    // A row with nothing to tell leaves the event to the view's parents.
    if (tip.isEmpty())
        event->ignore();
    return true;
}

} // namespace orvella

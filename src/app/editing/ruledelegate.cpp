/*
 * Draws each rule of a list as a card and turns a click on its pause text into a callback. The
 * sizes, the painting, the clicks, the tooltips and the button's place all come from layoutOf, so
 * what is drawn and what reacts share one geometry. Nothing is cached: the layout is computed
 * afresh from the rule and the row's rectangle. The fonts that paint sets must stay those that
 * layoutOf measures, or text would no longer fit its rectangle.
 */
#include "app/editing/ruledelegate.h"

#include "app/editing/rulelistmodel.h"
#include "app/editing/ruletexts.h"
#include "kit/drawing/drawing.h"
#include "kit/drawing/paintedrow.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// The list's inset from the pane's edges, and the row's own insets within it.
constexpr qreal listInset = 10;
constexpr qreal rowInsetX = 12;
// Used above the sentence and again below the footer, so 18 of a row's height is padding.
constexpr qreal rowInsetY = 4 + 5;
// Makes the capsule 12 wider and 4 higher than its text.
constexpr QMarginsF badgePadding {6, 2, 6, 2};
// The pause button is a line of small text: a pointer reaches it a little beyond.
constexpr qreal pauseReach = 4;

QString footerText(const Rule &rule)
{
    return RuleTexts::provenance(rule) + u"  \u00b7  "_s + RuleTexts::applied(rule);
}

} // namespace

// The rectangles are in the coordinates of the rectangle given to layoutOf, while the height is
// counted from its top. All of it stays empty once the view is gone.
struct RuleDelegate::Layout
{
    QRectF card;
    QRectF sentence;
    QRectF badge;
    QRectF reason;
    QRectF footer;
    QRectF button;
    qreal height = 0;
};

RuleDelegate::RuleDelegate(QAbstractItemView &view, std::function<void(const Rule &rule)> onTogglePause,
                           QObject *parent)
    : QStyledItemDelegate(parent)
    , m_view(&view)
    , m_onTogglePause(std::move(onTogglePause))
{
}

// Null for an invalid index or one from another kind of model. The pointer leads into the model's
// entry, so copy the rule before doing anything that may change the rows.
const Rule *RuleDelegate::ruleOf(const QModelIndex &index) const
{
    const auto *model = qobject_cast<const RuleListModel *>(index.model());
    return model ? model->ruleAt(index) : nullptr;
}

// Stacks the parts from the top down: sentence with badge, reason, then footer with button. Only
// the left, top and width of the given rectangle count, which is why sizeHint can pass a height of
// 0.
RuleDelegate::Layout RuleDelegate::layoutOf(const Rule &rule, const QRect &rect) const
{
    Layout layout;
    if (!m_view)
        return layout;

    // A row 300 wide at 0 gives left 22, right 278 and width 256. QRect::right() would be one less
    // than left plus width, so it isn't used.
    const qreal left = rect.left() + listInset + rowInsetX;
    const qreal right = rect.left() + rect.width() - listInset - rowInsetX;
    const qreal width = std::max<qreal>(right - left, 40);
    qreal y = rect.top() + rowInsetY;

    const QFont badgeFont = systemFont(10, QFont::DemiBold);
    const QFontMetricsF badgeMetrics(badgeFont);
    const QSizeF badgeSize =
        QSizeF(badgeMetrics.horizontalAdvance(RuleTexts::creatorBadge(rule)), badgeMetrics.height())
            .grownBy(badgePadding);
    const QFont sentenceFont = systemFont(13, QFont::Medium);
    // The 8 and 6 keep 14 free before the badge: with a width of 256 and a badge of 60, the
    // sentence ends at 204 and the badge starts at 218.
    const qreal sentenceWidth = std::max<qreal>(width - 8 - 6 - badgeSize.width(), 20);
    layout.sentence =
        QRectF(left, y, sentenceWidth, wrappedHeight(sentenceFont, rule.sentence, sentenceWidth));
    // On the first line's baseline, at the far end.
    const qreal baseline = y + QFontMetricsF(sentenceFont).ascent();
    // With ascents of 12 and 9 the badge's top is y + 1; adding the padding of 2 and its ascent of
    // 9 gives y + 12, the sentence's baseline.
    layout.badge = QRectF(
        QPointF(right - badgeSize.width(), baseline - badgeMetrics.ascent() - badgePadding.top()), badgeSize);
    // A one-line sentence can end above the badge, so the lower of the two edges decides where the
    // reason starts.
    y = std::max(layout.sentence.bottom(), layout.badge.bottom());

    const QFont reasonFont = systemFont(11);
    layout.reason = QRectF(left, y + textBlockGap, width, wrappedHeight(reasonFont, rule.reason, width));
    y = layout.reason.bottom() + textBlockGap;

    const QFontMetricsF footerMetrics(systemFont(10));
    // The button is measured first because the footer gets whatever width remains, down to 0.
    const qreal buttonWidth = footerMetrics.horizontalAdvance(RuleTexts::pauseTitle(rule)) + 2;
    layout.button = QRectF(right - buttonWidth, y, buttonWidth, footerMetrics.height());
    layout.footer =
        QRectF(left, y, std::max<qreal>(layout.button.left() - 6 - left, 0), footerMetrics.height());
    // Taking off the row's top makes the height the same wherever the row lies, so sizeHint, which
    // asks at 0, agrees with paint.
    layout.height = layout.footer.bottom() + rowInsetY - rect.top();
    layout.card = QRectF(rect.left() + listInset, rect.top(), rect.width() - 2 * listInset, layout.height);
    return layout;
}

QSize RuleDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const Rule *rule = ruleOf(index);
    if (!rule || !m_view)
        return {};
    // The texts wrap at this width, so the height holds only while rows are as wide as the
    // viewport. It is rounded up so that the last line loses no fraction.
    const int width = m_view->viewport()->width();
    return {width, int(std::ceil(layoutOf(*rule, QRect(0, 0, width, 0)).height))};
}

void RuleDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    const Rule *rule = ruleOf(index);
    if (!rule || !m_view)
        return;

    const Palette &colours = paletteOf(*m_view);
    const Layout layout = layoutOf(*rule, option.rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // An inset card whose rows alternate in shade; its ends are rounded.
    const int rows = index.model()->rowCount();
    const bool first = index.row() == 0;
    const bool last = index.row() == rows - 1;
    QPainterPath card;
    const qreal radius = 10;
    QRectF cardRect = layout.card;
    // Where a row has a neighbour, its shape reaches 10 past the card and the clip cuts the
    // rounded corners away, leaving a straight edge. A single rule is both first and last and
    // keeps all four corners.
    card.addRoundedRect(cardRect.adjusted(0, first ? 0 : -radius, 0, last ? 0 : radius), radius, radius);
    painter->setClipRect(cardRect);
    painter->fillPath(card, index.row() % 2 == 0 ? colours.surface : colours.surfaceSunk);
    painter->setClipping(false);

    // Fades everything drawn from here on for a paused rule; the card's fill is already down at
    // full strength.
    painter->setOpacity(rule->isPaused() ? 0.55 : 1.0);
    painter->setFont(systemFont(13, QFont::Medium));
    painter->setPen(rule->isPaused() ? colours.faint : colours.text);
    painter->drawText(layout.sentence, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, rule->sentence);

    const Channel tone = RuleTexts::creatorTone(*rule);
    paintCapsule(*painter, layout.badge, colours.bgFor(tone), std::nullopt);
    painter->setFont(systemFont(10, QFont::DemiBold));
    painter->setPen(colours.fgFor(tone));
    painter->drawText(layout.badge, Qt::AlignCenter, RuleTexts::creatorBadge(*rule));

    painter->setFont(systemFont(11));
    painter->setPen(colours.muted);
    painter->drawText(layout.reason, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, rule->reason);

    painter->setFont(systemFont(10));
    painter->setPen(colours.faint);
    const QString footer =
        QFontMetricsF(painter->font()).elidedText(footerText(*rule), Qt::ElideRight, layout.footer.width());
    painter->drawText(layout.footer, Qt::AlignLeft | Qt::AlignVCenter, footer);
    painter->setPen(colours.accent);
    painter->drawText(layout.button, Qt::AlignRight | Qt::AlignVCenter, RuleTexts::pauseTitle(*rule));
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        // The rule the keyboard acts on, ringed in the colour of the focus.
        painter->setOpacity(1.0);
        painter->setPen(QPen(colours.accent, 2));
        painter->setBrush(Qt::NoBrush);
        // Moved in by 1, the pen of width 2 covers 0 to 2 from the edge and stays inside the card.
        painter->drawRoundedRect(cardRect.adjusted(1, 1, -1, -1), 6, 6);
    }
    painter->restore();
}

// Asks the view where the row is now, so the result no longer holds after scrolling or resizing.
QRect RuleDelegate::pauseButtonRect(const QModelIndex &index) const
{
    const Rule *rule = ruleOf(index);
    if (!rule || !m_view)
        return {};
    return controlRect(layoutOf(*rule, m_view->visualRect(index)).button);
}

// Only the release of the left button within reach of the pause text is taken; false leaves any
// other event to the view.
bool RuleDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    const PointerStep step = PointerStep::of(*event);
    if (!step.isRelease())
        return false;
    const Rule *rule = ruleOf(index);
    if (!step.left || !rule)
        return false;
    if (!hitsControl(layoutOf(*rule, option.rect).button, step.at, pauseReach))
        return false;
    // The rule as this row shows it; the callback may change the rows.
    const Rule shown = *rule;
    if (m_onTogglePause)
        m_onTogglePause(shown);
    return true;
}

// The tooltip answers in the same area as the click. Elsewhere the base class decides.
bool RuleDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                             const QModelIndex &index)
{
    const Rule *rule = ruleOf(index);
    if (event->type() == QEvent::ToolTip && rule &&
        hitsControl(layoutOf(*rule, option.rect).button, event->pos(), pauseReach)) {
        showControlToolTip(*event, view, RuleTexts::pauseToolTip(*rule));
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace orvella

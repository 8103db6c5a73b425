/*
 * Paints each past briefing as a rounded card with a day, a summary and a chevron, and turns
 * clicks on it into a callback. sizeHint(), paint() and editorEvent() share one card height and
 * cardRect(), so what is drawn and what can be clicked agree. editorEvent() records presses in
 * m_press, which paint() reads to choose the card's fill.
 */
#include "app/ai/historyrowdelegate.h"

#include "app/ai/historylistmodel.h"
#include "app/ai/tuneglyphs.h"
#include "app/ai/tunelistview.h"
#include "kit/drawing/paintedrow.h"
#include "kit/theme/formstyle.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace orvella {

namespace {

constexpr int cardPadding = 10;
constexpr int gapBelow = 14;

QFont dayFont()
{
    return systemFont(13, QFont::Medium);
}

// Adds up the same parts that paint() stacks: padding, day line, line gap, summary line, padding.
// A change to one layout needs the same change in the other.
int measureCard()
{
    return cardPadding + QFontMetrics(dayFont()).height() + rowLineGap +
        QFontMetrics(EditingType::caption()).height() + cardPadding;
}

} // namespace

// The card height is measured once here, so fonts that change later do not alter it.
HistoryRowDelegate::HistoryRowDelegate(TuneListView &view,
                                       std::function<void(const QModelIndex &index)> onClick, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_view(&view)
    , m_onClick(std::move(onClick))
    , m_cardHeight(measureCard())
{
}

QRect HistoryRowDelegate::cardRect(const QRect &item, const QModelIndex &) const
{
    // Leaves out the gap below the card, so a click between two cards hits neither.
    return QRect(item.left(), item.top(), item.width(), m_cardHeight);
}

QSize HistoryRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int width = m_view ? m_view->viewport()->width() : 0;
    // The gap belongs to the upper row's item; the last row has none, so the list ends flush with
    // its card.
    return {width, m_cardHeight + (isLastRow(index) ? 0 : gapBelow)};
}

void HistoryRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    if (!m_view)
        return;
    const Palette &colours = paletteOf(*m_view);
    const QRect card = cardRect(option.rect, index);
    const bool focused =
        option.state.testFlag(QStyle::State_HasFocus) && m_view->hasFocus() && showsFocusRing(m_view);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centres the one-pixel pen on whole pixels, which keeps the border sharp
    // and inside the card.
    path.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter->fillPath(path, m_press.isPressed(index) ? colours.surfaceSunk : colours.surface);
    painter->setPen(QPen(focused ? colours.accent : colours.border, 1));
    painter->drawPath(path);

    const QRect inner = card.adjusted(cardPadding, cardPadding, -cardPadding, -cardPadding);
    // QRect::right() is the last pixel inside, hence the +1: with a side of 10 and a right edge at
    // 99, the chevron starts at 90 and covers 90 to 99.
    const QRect chevron(inner.right() - tuneChevronSide + 1, inner.center().y() - tuneChevronSide / 2,
                        tuneChevronSide, tuneChevronSide);
    paintTuneGlyph(*painter, TuneGlyph::ChevronRight, QRectF(chevron), colours.faint);

    // Ends 8 pixels before the chevron; in a very narrow list the width stops at 0 instead of
    // going negative.
    const int textWidth = std::max(0, chevron.left() - 8 - inner.left());
    const QFontMetrics dayMetrics(dayFont());
    const QRect dayLine(inner.left(), inner.top(), textWidth, dayMetrics.height());
    paintElidedLine(*painter, dayLine, index.data(Qt::DisplayRole).toString(), dayFont(), colours.text);

    const QFont caption = EditingType::caption();
    const QFontMetrics captionMetrics(caption);
    // bottom() is also the last pixel inside: a day line at top 10 with height 16 ends at 25, so
    // the summary starts at 26 plus the line gap.
    const QRect summaryLine(inner.left(), dayLine.bottom() + 1 + rowLineGap, textWidth,
                            captionMetrics.height());
    paintElidedLine(*painter, summaryLine, index.data(HistoryListModel::SummaryRole).toString(), caption,
                    colours.muted);
    painter->restore();
}

bool HistoryRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    const PointerStep step = PointerStep::of(*event);
    if (step.kind == PointerStep::Other)
        return false;
    // True only for the left button over the card itself; press, release and the return value all
    // use this one answer.
    const bool onCard = step.left && hitsControl(cardRect(option.rect, index), step.at.toPoint());
    if (step.isPress())
        m_press.press(index, onCard);
    const bool clicked = step.isRelease() && m_press.release(index, onCard);
    // Repaints the whole viewport, since the pressed fill may have to change on a row other than
    // this one.
    if (m_view)
        m_view->viewport()->update();
    // Called last, after the repaint is requested, so the view is not touched again once the
    // callback has run.
    if (clicked && m_onClick)
        m_onClick(index);
    return onCard;
}

} // namespace orvella

#include "app/ai/historyrowdelegate.h"

#include "app/ai/historylistmodel.h"
#include "app/ai/tuneglyphs.h"
#include "app/ai/tunelistview.h"
#include "kit/theme/formstyle.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace orvella {

namespace {

constexpr int padding = 10;
constexpr int lineSpacing = 2;
constexpr int gapBelow = 14;
constexpr int chevronSide = 11;

QFont dayFont()
{
    return systemFont(13, QFont::Medium);
}

int measureCard()
{
    return padding + QFontMetrics(dayFont()).height() + lineSpacing +
        QFontMetrics(EditingType::caption()).height() + padding;
}

bool isLast(const QModelIndex &index)
{
    return index.row() + 1 >= index.model()->rowCount();
}

} // namespace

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
    return QRect(item.left(), item.top(), item.width(), m_cardHeight);
}

QSize HistoryRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int width = m_view ? m_view->viewport()->width() : 0;
    return {width, m_cardHeight + (isLast(index) ? 0 : gapBelow)};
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
    path.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter->fillPath(path, index.row() == m_pressedRow ? colours.surfaceSunk : colours.surface);
    painter->setPen(QPen(focused ? colours.accent : colours.border, 1));
    painter->drawPath(path);

    const QRect inner = card.adjusted(padding, padding, -padding, -padding);
    const QRect chevron(inner.right() - chevronSide + 1, inner.center().y() - chevronSide / 2, chevronSide,
                        chevronSide);
    paintTuneGlyph(*painter, TuneGlyph::ChevronRight, QRectF(chevron), colours.faint);

    const int textWidth = std::max(0, chevron.left() - 8 - inner.left());
    const QFontMetrics dayMetrics(dayFont());
    const QRect dayLine(inner.left(), inner.top(), textWidth, dayMetrics.height());
    painter->setFont(dayFont());
    painter->setPen(colours.text);
    painter->drawText(
        dayLine, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        dayMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));

    const QFont caption = EditingType::caption();
    const QFontMetrics captionMetrics(caption);
    const QRect summaryLine(inner.left(), dayLine.bottom() + 1 + lineSpacing, textWidth,
                            captionMetrics.height());
    painter->setFont(caption);
    painter->setPen(colours.muted);
    painter->drawText(summaryLine, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      captionMetrics.elidedText(index.data(HistoryListModel::SummaryRole).toString(),
                                                Qt::ElideRight, textWidth));
    painter->restore();
}

bool HistoryRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const bool onCard = mouse->button() == Qt::LeftButton &&
        cardRect(option.rect, index).contains(mouse->position().toPoint());
    const int pressed = m_pressedRow;
    m_pressedRow = event->type() == QEvent::MouseButtonPress && onCard ? index.row() : -1;
    if (m_view)
        m_view->viewport()->update();
    if (event->type() == QEvent::MouseButtonRelease && onCard && pressed == index.row() && m_onClick)
        m_onClick(index);
    return onCard;
}

} // namespace orvella

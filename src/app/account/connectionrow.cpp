/*
 * Lays out, paints and handles the pointer for one row of a connection list. The geometry is
 * computed afresh from the row's rectangle and the model's data, and painting, clicks and tool
 * tips all take the trash button's place from it, so what is drawn and what reacts stay together.
 * Row heights come from the same font metrics and subtitle wrapping as the painted lines. A
 * completed press on the button only emits the row number; nothing is changed in the model here.
 */
#include "app/account/connectionrow.h"

#include "app/account/connectionlistmodel.h"
#include "app/account/connectiontexts.h"
#include "kit/drawing/drawing.h"
#include "kit/drawing/icons.h"
#include "kit/drawing/paintedrow.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace orvella {

namespace {

constexpr int sidePadding = 12;
constexpr int verticalPadding = 8;
constexpr int badgeSpacing = 6;
constexpr int trashGap = 10;
constexpr int trashHitSide = 26;
constexpr QMargins badgePadding(5, 2, 5, 2);

QFont nameFont()
{
    return systemFont(13, QFont::Medium);
}

QFont badgeFont()
{
    return systemFont(9, QFont::DemiBold);
}

QFont subtitleFont()
{
    return systemFont(11);
}

// Scales with the font: a metrics height of 16 gives 13.6, rounded to 14. Layout, wrapping and
// painting share this value, so the text stops short of the symbol.
int trashSymbolSide()
{
    return qRound(QFontMetrics(systemFont(12)).height() * 0.85);
}

QSize badgeSize()
{
    const QFontMetrics metrics(badgeFont());
    return {metrics.horizontalAdvance(ConnectionTexts::thisComputerBadge()) + 1 + badgePadding.left() +
                badgePadding.right(),
            metrics.height() + badgePadding.top() + badgePadding.bottom()};
}

// Takes the badge into account even for rows without one, so that rows with equally many subtitle
// lines are equally tall.
int firstLineHeight()
{
    return std::max(QFontMetrics(nameFont()).height(), badgeSize().height());
}

} // namespace

int ConnectionRowGeometry::height(int subtitleLines)
{
    return verticalPadding + firstLineHeight() + rowLineGap +
        QFontMetrics(subtitleFont()).height() * std::max(1, subtitleLines) + verticalPadding;
}

// In a row 300 wide with a 14-pixel symbol, 300 - 24 - 14 - 10 leaves 252 for the text. A wider
// subtitle is split at every separator, not just where it overflows; one without a separator stays
// a single line.
QStringList ConnectionRowGeometry::wrappedSubtitle(const QString &subtitle, int rowWidth)
{
    const int room = rowWidth - 2 * sidePadding - trashSymbolSide() - trashGap;
    if (QFontMetricsF(subtitleFont()).horizontalAdvance(subtitle) <= room)
        return {subtitle};
    return subtitle.split(ConnectionTexts::subtitleSeparator(), Qt::SkipEmptyParts);
}

ConnectionRowGeometry ConnectionRowGeometry::of(const QRect &row, const QString &name, bool current,
                                                const QString &subtitle)
{
    ConnectionRowGeometry geometry;
    const QRect inner = row.adjusted(sidePadding, verticalPadding, -sidePadding, -verticalPadding);
    geometry.trash = QRect(0, 0, trashHitSide, trashHitSide);
    // Aligns the symbol, not the larger hit area, with the padded right edge. With a 14-pixel
    // symbol the centre lies 13 - 6 = 7 pixels left of that edge, and the hit area reaches about 6
    // pixels into the side padding.
    geometry.trash.moveCenter(QPoint(
        inner.right() - trashHitSide / 2 + (trashHitSide - trashSymbolSide()) / 2, inner.center().y()));
    const int textRight = inner.right() - trashSymbolSide() - trashGap;
    geometry.subtitleLines = wrappedSubtitle(subtitle, row.width());
    const int lineHeight = firstLineHeight();
    const QFontMetricsF nameMetrics(nameFont());
    const QSize badge = current ? badgeSize() : QSize();
    const int reserved = current ? badge.width() + badgeSpacing : 0;
    // The name takes its natural width, rounded up with a pixel to spare, but gives way to the
    // badge: with 251 pixels for text and an 80-pixel badge it gets at most 251 - 86 = 165. The
    // outer maximum keeps a very narrow row from producing a negative width.
    const int nameWidth = std::max(0,
                                   std::min(int(std::ceil(nameMetrics.horizontalAdvance(name))) + 1,
                                            textRight - inner.left() - reserved));
    geometry.name = QRect(inner.left(), inner.top(), nameWidth, lineHeight);
    // QRect::right() is the last pixel inside the rectangle, so the extra 1 makes the gap exactly
    // `badgeSpacing`.
    if (current)
        geometry.badge = QRect(
            QPoint(geometry.name.right() + 1 + badgeSpacing, inner.top() + (lineHeight - badge.height()) / 2),
            badge);
    geometry.subtitle =
        QRect(inner.left(), inner.top() + lineHeight + rowLineGap, std::max(0, textRight - inner.left()),
              QFontMetrics(subtitleFont()).height() * std::max<int>(1, int(geometry.subtitleLines.size())));
    return geometry;
}

ConnectionRowDelegate::ConnectionRowDelegate(bool dividerAfterLast, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_dividerAfterLast(dividerAfterLast)
{
}

// Counts a single subtitle line; the overload taking an index also allows for wrapping.
int ConnectionRowDelegate::rowHeight(bool withDivider)
{
    return ConnectionRowGeometry::height() + (withDivider ? 1 : 0);
}

bool ConnectionRowDelegate::hasDivider(const QModelIndex &index) const
{
    return m_dividerAfterLast || index.row() + 1 < index.model()->rowCount();
}

// Takes off the bottom pixel that paint() fills with the divider, so the button is centred in the
// content alone.
QRect ConnectionRowDelegate::rowRect(const QRect &item, const QModelIndex &index) const
{
    return hasDivider(index) ? item.adjusted(0, 0, 0, -1) : item;
}

int ConnectionRowDelegate::rowHeight(const QModelIndex &index, int width) const
{
    const int lines =
        int(ConnectionRowGeometry::wrappedSubtitle(index.data(ConnectionListModel::SubtitleRole).toString(), width)
                .size());
    return ConnectionRowGeometry::height(lines) + (hasDivider(index) ? 1 : 0);
}

QSize ConnectionRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The viewport's width is also what ConnectionList::sizeHint() measures with, so the list's
    // fixed height matches the sum of its rows.
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    const int width = view ? view->viewport()->width() : option.rect.width();
    return {width, rowHeight(index, width)};
}

void ConnectionRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const Palette &colours = option.widget ? paletteOf(*option.widget) : Palette::light();
    const QString name = index.data(Qt::DisplayRole).toString();
    const bool current = index.data(ConnectionListModel::CurrentRole).toBool();
    // Covers the whole row: the symbol changes colour wherever the pointer is over the row, not
    // just on the button.
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    const ConnectionRowGeometry geometry = ConnectionRowGeometry::of(
        rowRect(option.rect, index), name, current, index.data(ConnectionListModel::SubtitleRole).toString());

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    paintElidedLine(*painter, geometry.name, name, nameFont(), colours.text);

    if (current) {
        QColor fill = colours.accent;
        fill.setAlphaF(0.12f);
        paintCapsule(*painter, QRectF(geometry.badge), fill, std::nullopt);
        painter->setFont(badgeFont());
        painter->setPen(colours.accent);
        painter->drawText(geometry.badge, Qt::AlignCenter | Qt::TextSingleLine,
                          ConnectionTexts::thisComputerBadge());
    }

    // Must be the same line height that ConnectionRowGeometry::of() used for the subtitle's
    // rectangle, or wrapped lines would leave it.
    const int subtitleLine = QFontMetrics(subtitleFont()).height();
    for (qsizetype line = 0; line < geometry.subtitleLines.size(); ++line)
        paintElidedLine(*painter,
                        QRect(geometry.subtitle.left(), geometry.subtitle.top() + int(line) * subtitleLine,
                              geometry.subtitle.width(), subtitleLine),
                        geometry.subtitleLines.at(line), subtitleFont(), colours.muted);

    QRectF symbol(0, 0, trashSymbolSide(), trashSymbolSide());
    symbol.moveCenter(QRectF(geometry.trash).center());
    Icons::paint(*painter, u"trash", symbol, hovered ? colours.overdue : colours.faint);
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // The ring goes around the button because revoking is the row's one action. Insetting by 1
    // keeps the 1.5-pixel stroke, 0.75 to each side, within the hit area.
    if (option.state.testFlag(QStyle::State_HasFocus) && view && view->hasFocus() && showsFocusRing(view)) {
        painter->setPen(QPen(colours.accent, 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(geometry.trash).adjusted(1, 1, -1, -1), 5, 5);
    }

    if (hasDivider(index))
        painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                          colours.border);
    painter->restore();
}

bool ConnectionRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *,
                                        const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const PointerStep step = PointerStep::of(*event);
    if (step.kind == PointerStep::Other || !step.left)
        return false;
    const QString name = index.data(Qt::DisplayRole).toString();
    const bool current = index.data(ConnectionListModel::CurrentRole).toBool();
    // The subtitle can be left out here because the button's place depends only on the row's
    // rectangle, which already has its wrapped height.
    const bool onTrash = hitsControl(
        ConnectionRowGeometry::of(rowRect(option.rect, index), name, current).trash, step.at.toPoint());
    // A press is recorded even when it misses the button, but only one on the button is consumed;
    // the request waits for the release.
    if (step.isPress()) {
        m_press.press(index, onTrash);
        return onTrash;
    }
    const bool pressed = m_press.release(index, onTrash);
    if (pressed)
        Q_EMIT revokeRequested(index.row());
    return pressed;
}

bool ConnectionRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString name = index.data(Qt::DisplayRole).toString();
    const bool current = index.data(ConnectionListModel::CurrentRole).toBool();
    const bool onTrash = hitsControl(
        ConnectionRowGeometry::of(rowRect(option.rect, index), name, current).trash, event->pos());
    // Off the button an empty text is passed, and the event still counts as handled. The base
    // class would otherwise show the revoke tip over the entire row.
    showControlToolTip(*event, view, onTrash ? index.data(Qt::ToolTipRole).toString() : QString());
    return true;
}

} // namespace orvella

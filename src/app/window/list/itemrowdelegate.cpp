/*
 * Draws the rows of the item list, tells which part of a row the pointer is on, and turns clicks
 * on a row's controls into signals or an opened link. Painting, hit testing and tool tips lay a
 * row out through the same painter, metrics and columns, so what is clicked is what was drawn. The
 * columns depend on the titles shown, so columnsFor keeps its results in layers: text widths by
 * title, needs by item, claims by list, columns by width. A new font drops them all in metrics,
 * while forgetColumns drops only the last two.
 */
#include "app/window/list/itemrowdelegate.h"

#include "app/window/list/itemlistmodel.h"
#include "app/window/list/itemrowpainter.h"
#include "kit/drawing/drawing.h"
#include "kit/drawing/paintedrow.h"
#include "kit/pills/labels.h"
#include "kit/theme/theme.h"
#include "model/servicetext.h"
#include "platform/linkopener.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// Gives null for another kind of model and for an index whose row is past the end, so callers must
// test for it. The pointer leads to the model's own row and holds only until the rows change.
const ListRow *rowOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const ItemListModel *>(index.model());
    if (!model || !index.isValid() || index.row() >= model->rowCount())
        return nullptr;
    return &model->row(index.row());
}

// Null for a widget that is no item view; columnsFor then falls back on the widest claim.
const QAbstractItemModel *listModelOf(const QWidget &view)
{
    const auto *list = qobject_cast<const QAbstractItemView *>(&view);
    return list ? list->model() : nullptr;
}

QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// Controls are small: their hit areas reach a little beyond what is drawn.
constexpr qreal controlReach = 3;

} // namespace

// `today` is asked anew for each style, so a style follows the current day without a new delegate.
ItemRowDelegate::ItemRowDelegate(LinkOpener &links, MotionDriver &motion, std::function<QDate()> today,
                                 QObject *parent)
    : QStyledItemDelegate(parent)
    , m_links(links)
    , m_motion(motion)
    , m_today(std::move(today))
{
}

// The kept widths, needs and columns were measured in the old font, so they go with the metrics.
// Code that uses them has to come through here first, as columnsFor does. m_needsOf and m_needs
// are cleared together, since places in the one index the other.
const RowMetrics &ItemRowDelegate::metrics(const QWidget &view) const
{
    if (!m_metrics || m_metrics->font != view.font()) {
        m_metrics = RowMetrics::of(view);
        m_titleClaims.reset();
        m_titleWidths.clear();
        m_needsOf = {};
        m_needs.clear();
        m_columns.reset();
    }
    return *m_metrics;
}

// Title widths and needs stay, so the next columnsFor gathers the claims again but measures only
// new titles. This is needed after the rows change: while claims are kept, columnsFor does not
// look at the rows.
void ItemRowDelegate::forgetColumns()
{
    m_titleClaims.reset();
    m_columns.reset();
}

ItemRowColumns ItemRowDelegate::columnsFor(const QWidget &view, const QAbstractItemModel *model, qreal width) const
{
    const ItemRowPainter rows(view, metrics(view));
    const auto *items = qobject_cast<const ItemListModel *>(model);
    if (!items)
        return rows.columns(width, rows.widestClaim());
    if (!m_titleClaims) {
        std::vector<qreal> claims;
        // Titles that left the list go once they could outnumber the rest.
        m_mostRows = std::max<qsizetype>(m_mostRows, items->rowCount());
        // The bound follows the largest row count seen, so a narrowed list does not empty the map.
        // With at most 100 rows it is emptied at 265 titles.
        if (m_titleWidths.size() > 2 * m_mostRows + 64)
            m_titleWidths.clear();
        const QList<ListRow> &shown = items->rows();
        const auto firstEntry =
            std::find_if(shown.cbegin(), shown.cend(), [](const ListRow &row) { return row.item.has_value(); });
        if (firstEntry != shown.cend() && !firstEntry->item.isFrom(m_needsOf)) {
            // A change of a few items (a tick) makes a new list that shares
            // the rest: their needs carry over, and only the changed ones are
            // looked up again.
            const ItemList &list = firstEntry->item.list();
            std::vector<qreal> needs(std::size_t(list.size()), -1);
            // Needs are matched by place, so lists of different lengths carry nothing over; -1
            // marks a need still to be looked up.
            if (m_needsOf.size() == list.size()) {
                for (qsizetype i = 0; i < list.size(); ++i) {
                    if (list.sharesItem(i, m_needsOf, i))
                        needs[std::size_t(i)] = m_needs[std::size_t(i)];
                }
            }
            m_needsOf = list;
            m_needs = std::move(needs);
        }
        for (const ListRow &row : shown) {
            if (!row.item)
                continue;
            // A row may hold an item of another list than the first entry's. Its place would index
            // the wrong need, so its need is worked out and not stored.
            const bool placed = row.item.isFrom(m_needsOf);
            qreal need = placed ? m_needs[std::size_t(row.item.place())] : -1;
            if (need < 0) {
                const Item &item = *row.item;
                ++m_titlesLookedUp;
                auto known = m_titleWidths.constFind(item.title);
                if (known == m_titleWidths.cend()) {
                    known = m_titleWidths.insert(item.title, rows.titleTextWidth(item.title));
                    ++m_titlesMeasured;
                }
                need = rows.titleNeed(item, *known);
                if (placed)
                    m_needs[std::size_t(row.item.place())] = need;
            }
            if (const qreal claim = rows.rowClaim(*row.item, need); claim > 0)
                claims.push_back(claim);
        }
        m_titleClaims = std::move(claims);
        // Columns kept for the same width would still rest on the old claims.
        m_columns.reset();
    }
    if (!m_columns || m_columns->first != width) {
        // A title that wraps at this width whatever the columns give up
        // takes none of their room.
        const qreal reach = rows.claimReach(width);
        // With a reach of 400, claims of 250, 380 and 520 give 380; when none fits, the widest is
        // 0. A new width repeats only this scan, not the gathering of claims.
        qreal widest = 0;
        for (const qreal claim : *m_titleClaims)
            if (claim <= reach)
                widest = std::max(widest, claim);
        m_columns = std::pair(width, rows.columns(width, widest));
    }
    return m_columns->second;
}

ItemRowGeometry ItemRowDelegate::geometryAt(const QWidget &view, const ListRow &row, const QRectF &rect) const
{
    if (!row.item)
        return {};
    const ItemRowPainter rows(view, metrics(view));
    const ItemRowStyle style =
        ItemRowStyle::of(*row.item, row.sectionRedundant, false, m_today(), paletteOf(view), m_dates);
    return rows.layout(*row.item, style, rect, columnsFor(view, listModelOf(view), rect.width()));
}

void ItemRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const ListRow *row = rowOf(index);
    if (!row || !option.widget)
        return;
    const QWidget &view = *option.widget;
    const ItemRowPainter rows(view, metrics(view));
    const QRectF rect(option.rect);
    const Palette &palette = paletteOf(view);
    const QRectF band = rect.adjusted(4, 1, -4, -1);
    // The row the keyboard is on while the list has it (Qt marks no row otherwise).
    const auto ringCurrent = [&] {
        if (!(option.state & QStyle::State_HasFocus))
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(palette.accent, 2));
        painter->setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its path, so the inset of 1 puts its outer edge on the
        // band's edge, and the radius of 5 follows the fill's 6.
        painter->drawRoundedRect(band.adjusted(1, 1, -1, -1), 5, 5);
        painter->restore();
    };
    if (row->isHeader()) {
        rows.paintHeader(*painter, rect, row->title, row->lateCount);
        ringCurrent();
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(band, 6, 6);
    if (option.state & QStyle::State_Selected)
        painter->fillPath(shape, palette.accentSoft);
    else if (row->shaded)
        painter->fillPath(shape, withAlpha(palette.surfaceSunk, 0.7));
    painter->restore();

    const bool hovering = option.state & QStyle::State_MouseOver;
    const ItemRowStyle style =
        ItemRowStyle::of(*row->item, row->sectionRedundant, hovering, m_today(), palette, m_dates);
    rows.paint(*painter, *row->item, style,
               rows.layout(*row->item, style, rect, columnsFor(view, index.model(), rect.width())), m_motion);
    // Drawn last, over the fill and the contents, which could otherwise cover it.
    ringCurrent();
}

// The height depends only on the row's kind and the font, which ItemListView::dataChanged relies
// on when it repaints rows without laying the list out again. The width of 1 is nominal, since a
// vertical QListView stretches its rows to the viewport.
QSize ItemRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ListRow *row = rowOf(index);
    const QWidget *view = option.widget;
    if (!row || !view)
        return {};
    const RowMetrics &m = metrics(*view);
    return {1, row->isHeader() ? m.headerHeight : m.rowHeight};
}

// The pointer is taken to be on the row, so the style is the hovering one. The check is tried
// before the flag and wins where their widened areas overlap; the link is given no extra reach.
ItemRowDelegate::Area ItemRowDelegate::areaAt(const QWidget &view, const ListRow &row, const QRectF &rect,
                                              const QPointF &position) const
{
    if (!row.item)
        return Area::None;
    const ItemRowPainter rows(view, metrics(view));
    const ItemRowStyle style =
        ItemRowStyle::of(*row.item, row.sectionRedundant, true, m_today(), paletteOf(view), m_dates);
    const ItemRowGeometry g = rows.layout(*row.item, style, rect, columnsFor(view, listModelOf(view), rect.width()));
    if (hitsControl(g.check, position, controlReach))
        return Area::Check;
    if (hitsControl(g.flag, position, controlReach))
        return Area::Flag;
    if (hitsControl(g.link, position))
        return Area::Link;
    return Area::None;
}

// Check and flag are tested first, with the same reach as in areaAt, so the tip belongs to the
// control a click would act on. After them the first area that holds the position wins.
QString ItemRowDelegate::toolTipAt(const QWidget &view, const ListRow &row, const QRectF &rect,
                                   const QPointF &position) const
{
    if (!row.item)
        return {};
    const Item &item = *row.item;
    const ItemRowPainter rows(view, metrics(view));
    const ItemRowStyle style =
        ItemRowStyle::of(item, row.sectionRedundant, true, m_today(), paletteOf(view), m_dates);
    const ItemRowGeometry g = rows.layout(item, style, rect, columnsFor(view, listModelOf(view), rect.width()));
    if (hitsControl(g.check, position, controlReach))
        return style.checkToolTip;
    if (hitsControl(g.flag, position, controlReach))
        return style.flagToolTip;
    if (g.title.contains(position))
        return ServiceText::shownLine(item.title);
    if (g.stars.contains(position)) {
        const QString raw = rawValue(item.priority);
        return raw.left(1).toUpper() + raw.mid(1) + u" priority"_s;
    }
    // The link here and the source below are read without a test of their own, so the layout must
    // leave their areas empty for an item that lacks them.
    if (g.link.contains(position))
        return item.links.first().address;
    if (g.pill.contains(position))
        return channelLabel(item.channel);
    if (g.who.contains(position))
        return ServiceText::shownLine(*item.source);
    if (style.showsMark && g.mark.contains(position))
        return u"Added by your AI agent"_s;
    // The stripe is thin: it answers across the margin it sits in too.
    if (!g.stripe.isEmpty() && position.x() < g.stripe.right() + 4 && position.y() >= g.stripe.top() &&
        position.y() <= g.stripe.bottom())
        return sectionLabel(item.section);
    return {};
}

bool ItemRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const ListRow *row = rowOf(index);
    if (!row || !view || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = toolTipAt(*view, *row, QRectF(option.rect), event->pos());
    showControlToolTip(*event, view->viewport(), text, option.rect);
    // A row with nothing to tell leaves the event to the view's parents.
    if (text.isEmpty())
        event->ignore();
    return true;
}

// The press is remembered with its row and control, and a release acts only if m_press accepts it
// for the same two values. Returning true marks the event as handled; a press beside the controls
// returns false and is left to the view.
bool ItemRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    const PointerStep step = PointerStep::of(*event, true);
    if (step.kind == PointerStep::Other)
        return false;
    const ListRow *row = rowOf(index);
    if (!row || !option.widget || !step.left)
        return false;
    const Area area = areaAt(*option.widget, *row, QRectF(option.rect), step.at);
    const std::optional<Area> control = area != Area::None ? std::optional(area) : std::nullopt;
    if (step.isPress()) {
        m_press.press(index, control);
        return control.has_value();
    }
    // A release over a control is taken even when it completes no press, and nothing is requested.
    if (!m_press.release(index, control))
        return control.has_value();
    // A copy: the signal's receivers may change the model under the row.
    const Item item = *row->item;
    switch (area) {
    case Area::Check:
        Q_EMIT toggleRequested(item);
        break;
    case Area::Flag:
        Q_EMIT flagRequested(item);
        break;
    case Area::Link:
        m_links.open(item.links.first().url());
        break;
    case Area::None:
        break;
    }
    return true;
}

} // namespace orvella

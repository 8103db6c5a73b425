#pragma once

#include "app/window/list/itemrowpainter.h"
#include "kit/drawing/paintedrow.h"
#include "model/item.h"
#include "model/itemlist.h"
#include "model/shortdateformat.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>
#include <vector>

namespace orvella {

class LinkOpener;
class MotionDriver;
struct ListRow;

// Paints the item list's rows and headers and answers the clicks and tool
// tips of a row's controls: the done check, the flag and the first link. A
// click on a control acts on the row's copy of its item and does not select
// the row.
class ItemRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class Area { None, Check, Flag, Link };

    // `today` tells the day rows are drawn for.
    ItemRowDelegate(LinkOpener &links, MotionDriver &motion, std::function<QDate()> today,
                    QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The control under `position` in a row drawn in `rect` of `view`; a
    // pointer over the row counts as hovering it.
    Area areaAt(const QWidget &view, const ListRow &row, const QRectF &rect, const QPointF &position) const;
    // The tool tip text (plain, not yet escaped) for `position`; empty for none.
    QString toolTipAt(const QWidget &view, const ListRow &row, const QRectF &rect,
                      const QPointF &position) const;

    // Where the parts of an entry row drawn in `rect` of `view` lie, as painted.
    ItemRowGeometry geometryAt(const QWidget &view, const ListRow &row, const QRectF &rect) const;
    // The rows changed: the columns are decided again from their titles.
    void forgetColumns();
    // Title texts measured (shaped) so far, to hold that work to new titles.
    int titlesMeasured() const { return m_titlesMeasured; }
    // Titles looked up among those measured, to hold that work to rows of a new list.
    int titlesLookedUp() const { return m_titlesLookedUp; }

Q_SIGNALS:
    void toggleRequested(const orvella::Item &item);
    void flagRequested(const orvella::Item &item);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    // The view's row metrics, worked out again when its font changes.
    const RowMetrics &metrics(const QWidget &view) const;
    // The columns every row of `view` is drawn with at `width`.
    ItemRowColumns columnsFor(const QWidget &view, const QAbstractItemModel *model, qreal width) const;

    LinkOpener &m_links;
    MotionDriver &m_motion;
    std::function<QDate()> m_today;
    // The control a press began on, so that only a release over the same one acts.
    ControlPress<Area> m_press;
    mutable std::optional<RowMetrics> m_metrics;
    // What each shown row claims for its title on one line and its pill
    // (those whose titles wrap at any width claim nothing), and the columns
    // last decided from them.
    mutable std::optional<std::vector<qreal>> m_titleClaims;
    // The width of each title text the list held when the widest was last
    // looked for: shaping ten thousand titles took most of a keystroke that
    // brought rows in or out, and the titles rarely change.
    mutable QHash<QString, qreal> m_titleWidths;
    mutable int m_titlesMeasured = 0;
    mutable int m_titlesLookedUp = 0;
    // Each title's need by its item's place in the list the rows share, for
    // that list (negative until looked up): a search or filter shows rows of
    // the same list, and hashing ten thousand titles again took a tenth of a
    // keystroke. A change of any item makes a new list.
    mutable ItemList m_needsOf;
    mutable std::vector<qreal> m_needs;
    // The most rows the list has held, so that a search that narrowed it
    // does not drop the widths the whole list needs back when it is erased.
    mutable qsizetype m_mostRows = 0;
    mutable std::optional<std::pair<qreal, ItemRowColumns>> m_columns;
    ShortDateFormat m_dates;
};

} // namespace orvella

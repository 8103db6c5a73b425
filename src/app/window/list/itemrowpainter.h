#pragma once

// How one row of the item list looks and where its controls lie, worked out
// from the item, the day and the row's rectangle. The delegate paints with it
// and hit-tests clicks and tool tips against the same rectangles.

#include "model/item.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <iterator>

class QPainter;
class QWidget;

namespace orvella {

struct Palette;
class MotionDriver;
class ShortDateFormat;

// The colours, symbols and texts of a row; no geometry.
struct ItemRowStyle
{
    bool stripeDimmed = false;
    QString checkSymbol;
    QColor checkColour;
    QString checkToolTip;
    QColor titleColour;
    qreal starsOpacity = 1.0;
    int starCount = 0;
    bool showsFlag = false;
    QString flagSymbol;
    QColor flagColour;
    QString flagToolTip;
    bool hasSecondLine = false;
    int titleLines = 2;
    // Links beyond the first, shown as "+N"; 0 shows nothing.
    int moreLinks = 0;
    // The note in one line; empty for none.
    QString noteText;
    qreal pillOpacity = 1.0;
    QString dueText;
    QColor dueColour;
    bool dueBold = false;
    bool showsMark = false;

    static ItemRowStyle of(const Item &item, bool sectionRedundant, bool hovering, QDate today,
                           const Palette &palette, const ShortDateFormat &dates);
    // Looks the locale's date format up: for a single row.
    static ItemRowStyle of(const Item &item, bool sectionRedundant, bool hovering, QDate today,
                           const Palette &palette);
};

// Where a row's parts lie; an empty rectangle for a part the row does not show.
struct ItemRowGeometry
{
    QRectF stripe;
    QRectF check;
    QRectF title;
    QStringList titleLines;
    QRectF stars;
    QRectF flag;
    QRectF link;
    QRectF moreLinks;
    QRectF note;
    QRectF pill;
    QRectF who;
    QRectF due;
    QRectF mark;
};

// The widths of the columns after a row's title, the same for every row of a
// list at one width so that they line up; 0 for a column not drawn.
struct ItemRowColumns
{
    qreal who = 0;
    qreal due = 0;

    friend bool operator==(const ItemRowColumns &, const ItemRowColumns &) = default;
};

// The fonts and sizes rows are drawn with, from the view's font. Worked out
// once per font: asking the font system for them row by row is slow.
struct RowMetrics
{
    QFont font;
    qreal scale = 1;
    QFont title;
    QFont small;
    QFont smallBold;
    QFont tiny;
    QFont chip;
    QFont pill;
    QFont header;
    QFont capsule;
    qreal titleLineHeight = 0;
    qreal smallHeight = 0;
    qreal checkSide = 0;
    qreal starSide = 0;
    qreal flagSide = 0;
    qreal pillSymbolSide = 0;
    // The widest a due label can be: the due column is drawn at least this
    // wide or not at all, so no row's day is cut.
    qreal dueNeed = 0;
    // Each channel's pill width, by the channel's place among the channels.
    std::array<qreal, std::size(WireEnumTraits<Channel>::cases)> pillWidths {};
    int rowHeight = 0;
    int headerHeight = 0;

    static RowMetrics of(const QWidget &view);
};

// Lays out and paints rows in the fonts and colours of one view.
class ItemRowPainter
{
public:
    explicit ItemRowPainter(const QWidget &view);
    ItemRowPainter(const QWidget &view, const RowMetrics &metrics);

    const RowMetrics &metrics() const { return m_metrics; }

    // The room a row's title asks for on one line, its stars and flag
    // included (the flag shows under the pointer, so it always counts).
    qreal titleNeed(const Item &item) const;
    // The same from the width of the item's title text alone (`titleTextWidth`).
    qreal titleNeed(const Item &item, qreal textWidth) const;
    qreal titleTextWidth(const QString &title) const;
    // The most a list's widest title asks for before the who and due columns
    // give up width; longer titles wrap.
    static constexpr qreal titleWanted = 320;
    // What a row whose title asks for `titleNeed` asks for before its who
    // and due columns: the title on one line and its own channel pill. A
    // title past `titleWanted` wraps and asks for nothing.
    qreal rowClaim(const Item &item, qreal titleNeed) const;
    // The most a row's claim can be in rows `rowWidth` wide with neither
    // column beside its title: a row that claims more wraps its title
    // whatever the columns give up, so it takes none of their width.
    qreal claimReach(qreal rowWidth) const;
    // The most any row claims: the longest title a row keeps on one line
    // beside the widest pill.
    qreal widestClaim() const;
    // The columns of rows `rowWidth` wide whose largest claim within reach
    // is `claim`: the who and due columns keep their widths while the titles
    // fit on one line beside them; where they do not, the who column
    // narrows, then goes, then the due label does.
    ItemRowColumns columns(qreal rowWidth, qreal claim) const;
    ItemRowGeometry layout(const Item &item, const ItemRowStyle &style, const QRectF &rect,
                           const ItemRowColumns &columns) const;
    // A row on its own: the columns decided from its title alone.
    ItemRowGeometry layout(const Item &item, const ItemRowStyle &style, const QRectF &rect) const;
    void paint(QPainter &painter, const Item &item, const ItemRowStyle &style,
               const ItemRowGeometry &geometry, MotionDriver &motion) const;
    void paintHeader(QPainter &painter, const QRectF &rect, const QString &title, int lateCount) const;

    // The capsule of "N late" in a header.
    QRectF lateCapsule(const QRectF &rect, const QString &title, int lateCount) const;

private:
    const QWidget &m_view;
    RowMetrics m_metrics;
};

} // namespace orvella

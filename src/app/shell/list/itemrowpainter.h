#pragma once

// How one row of the item list looks and where its controls lie, worked out
// from the item, the day and the row's rectangle. The delegate paints with it
// and hit-tests clicks and tool tips against the same rectangles.

#include "model/item.h"

#include <QColor>
#include <QDate>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;
class QWidget;

namespace orvella {

struct Palette;
class MotionDriver;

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

// Lays out and paints rows in the fonts and colours of one view.
class ItemRowPainter
{
public:
    // Row and header heights in pixels at the view's font.
    static int rowHeight(const QWidget &view);
    static int headerHeight(const QWidget &view);

    explicit ItemRowPainter(const QWidget &view);

    ItemRowGeometry layout(const Item &item, const ItemRowStyle &style, const QRectF &rect) const;
    void paint(QPainter &painter, const Item &item, const ItemRowStyle &style,
               const ItemRowGeometry &geometry, MotionDriver &motion) const;
    void paintHeader(QPainter &painter, const QRectF &rect, const QString &title, int lateCount) const;

    // The capsule of "N late" in a header.
    QRectF lateCapsule(const QRectF &rect, const QString &title, int lateCount) const;

private:
    const QWidget &m_view;
};

} // namespace orvella

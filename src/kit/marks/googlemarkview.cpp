/*
 * Paints a fixed-size, four-colour mark from polygons held in a shared table. Painting walks the
 * table in order, turns each polygon into a closed path at the widget's scale and fills it, so
 * later shapes cover earlier ones where they overlap.
 */
#include "kit/marks/googlemarkview.h"

#include "kit/drawing/decoration.h"

#include <QPainter>
#include <QPainterPath>

namespace orvella {

GoogleMarkView::GoogleMarkView(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
    hideFromAccessibility(this);
}

const std::array<GoogleMarkView::Shape, 4> &GoogleMarkView::shapes()
{
    // Built on the first call and shared by every view, so the returned reference stays valid.
    // Order matters: yellow overlaps green in the triangle between (3.97, 10.72), (0.95, 10.72)
    // and (0.95, 13.05), and covers it by coming later.
    static const std::array<Shape, 4> table {{
        {QColor::fromRgbF(0.26f, 0.52f, 0.96f),
         QPolygonF({{17.6, 9.2},
                    {17.44, 7.45},
                    {9, 7.45},
                    {9, 10.75},
                    {13.84, 10.75},
                    {12.04, 13.47},
                    {12.04, 15.73},
                    {14.96, 15.73}})},
        {QColor::fromRgbF(0.20f, 0.66f, 0.33f),
         QPolygonF({{9, 18},
                    {14.96, 15.82},
                    {12.04, 13.56},
                    {9, 14.42},
                    {3.97, 10.72},
                    {0.95, 10.72},
                    {0.95, 13.05}})},
        {QColor::fromRgbF(0.98f, 0.74f, 0.02f),
         QPolygonF({{3.97, 10.72}, {3.97, 7.28}, {0.95, 4.95}, {0.95, 13.05}})},
        {QColor::fromRgbF(0.92f, 0.26f, 0.21f),
         QPolygonF({{9, 3.58}, {12.44, 4.93}, {15.02, 2.35}, {9, 0}, {0.95, 4.95}, {3.97, 7.28}})},
    }};
    return table;
}

QPainterPath GoogleMarkView::path(const QPolygonF &points, qreal scale)
{
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    // Without this check, first() would be called on an empty polygon.
    if (points.isEmpty())
        return outline;
    // At scale 2 the grid point (9, 18) lands at (18, 36).
    outline.moveTo(points.first() * scale);
    for (qsizetype i = 1; i < points.size(); ++i)
        outline.lineTo(points.at(i) * scale);
    outline.closeSubpath();
    return outline;
}

void GoogleMarkView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The fixed size makes this 1; qreal keeps the division from truncating at other widths.
    const qreal scale = width() / qreal(side);
    for (const Shape &shape : shapes())
        painter.fillPath(path(shape.points, scale), shape.colour);
}

} // namespace orvella

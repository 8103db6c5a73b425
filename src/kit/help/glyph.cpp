/*
 * Strokes small symbols from points given as fractions of a square, so the same coordinates serve
 * every size. GlyphView passes its own rectangle and a palette colour looked up at each paint.
 */
#include "kit/help/glyph.h"

#include "kit/theme/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace orvella {

void paintGlyph(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &colour, qreal lineWidth)
{
    const qreal side = qMin(box.width(), box.height());
    // The largest square centred in the box: a box 30 by 20 gives side 20, starting 5 from the
    // left.
    const QRectF r(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    const auto at = [&r](qreal x, qreal y) {
        return QPointF(r.left() + x * r.width(), r.top() + y * r.height());
    };

    // Paired with the restore at the end, so the caller's pen, brush and render hints survive.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // With a brush set, drawPath would also fill the open strokes.
    painter.setBrush(Qt::NoBrush);
    QPainterPath path;
    switch (glyph) {
    case Glyph::ArrowRight:
    case Glyph::ArrowLeft: {
        // The left arrow is the right one mirrored.
        const auto x = [glyph](qreal v) {
            return glyph == Glyph::ArrowRight ? v : 1 - v;
        };
        // For the left arrow the tip at 0.88 becomes 0.12, and the shaft runs the other way.
        path.moveTo(at(x(0.12), 0.5));
        path.lineTo(at(x(0.88), 0.5));
        path.moveTo(at(x(0.56), 0.2));
        path.lineTo(at(x(0.88), 0.5));
        path.lineTo(at(x(0.56), 0.8));
        break;
    }
    case Glyph::Copy:
        // Two overlapping sheets: the front one whole, the back one peeking out.
        path.addRoundedRect(QRectF(at(0.32, 0.30), at(0.86, 0.92)), side * 0.08, side * 0.08);
        // The back sheet is an open line that stops short of the front one: it starts above the
        // front's top edge at 0.30 and ends at x = 0.22, left of its side at 0.32.
        path.moveTo(at(0.68, 0.18));
        path.lineTo(at(0.68, 0.16));
        path.quadTo(at(0.68, 0.08), at(0.60, 0.08));
        path.lineTo(at(0.22, 0.08));
        path.quadTo(at(0.14, 0.08), at(0.14, 0.16));
        path.lineTo(at(0.14, 0.62));
        path.quadTo(at(0.14, 0.70), at(0.22, 0.70));
        break;
    case Glyph::Checkmark:
        path.moveTo(at(0.12, 0.54));
        path.lineTo(at(0.40, 0.82));
        path.lineTo(at(0.90, 0.20));
        break;
    }
    painter.drawPath(path);
    painter.restore();
}

GlyphView::GlyphView(Glyph glyph, int size, QColor Palette::*colour, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_colour(colour)
{
    setFixedSize(size, size);
}

void GlyphView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The stroke grows with the widget but never falls below 1.2: a side of 18 gives 2, a side of
    // 9 gives 1.2.
    paintGlyph(painter, m_glyph, QRectF(rect()), paletteOf(*this).*m_colour, qMax(1.2, width() / 9.0));
}

} // namespace orvella

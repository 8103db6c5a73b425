/*
 * Paints a symbol with one pen onto a transparent pixmap of twice the asked size and returns it as
 * an icon. The device pixel ratio lets the drawing code work in logical pixels, and its measures
 * are fractions of `side`.
 */
#include "app/editing/editingsymbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace orvella {

QIcon editingSymbol(EditingSymbol symbol, int side, const QColor &colour)
{
    constexpr qreal scale = 2;
    QPixmap pixmap(QSize(side, side) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A side of 24 gives a line of 2; from 12 down it stays at 1.
    const qreal line = std::max(1.0, side / 12.0);
    QPen pen(colour, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    // Inset by a whole line, so the outer half of a stroke is not clipped at the edge.
    const QRectF box = QRectF(0, 0, side, side).adjusted(line, line, -line, -line);
    switch (symbol) {
    case EditingSymbol::QuestionmarkCircle: {
        painter.drawEllipse(box);
        QFont font = painter.font();
        font.setPixelSize(std::max(1, int(side * 0.62)));
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, u"?"_s);
        break;
    }
    case EditingSymbol::ChevronLeft: {
        const qreal w = side * 0.3;
        const QPointF tip(side / 2.0 - w / 2, side / 2.0);
        // For a side of 20 the tip is at (7, 10) and the arms end at (13, 4) and (13, 16).
        painter.drawPolyline(
            QPolygonF {QPointF(tip.x() + w, side * 0.2), tip, QPointF(tip.x() + w, side * 0.8)});
        break;
    }
    case EditingSymbol::FilterCircle: {
        painter.drawEllipse(box);
        const QPointF c = box.center();
        const qreal r = box.width() / 2;
        for (int i = 0; i < 3; ++i) {
            // The half widths shrink downwards: 0.55, 0.38 and 0.21 of the radius.
            const qreal half = r * (0.55 - 0.17 * i);
            const qreal y = c.y() + (i - 1) * r * 0.32;
            painter.drawLine(QPointF(c.x() - half, y), QPointF(c.x() + half, y));
        }
        break;
    }
    }
    painter.end();
    return QIcon(pixmap);
}

} // namespace orvella

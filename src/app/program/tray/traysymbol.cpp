/*
 * Paints the tray icon in code, one image per size, and gathers the images into an icon. The
 * symbol decides the square's colour, the marks beside the three lines and whether a stroke
 * crosses them. Nothing is cached, so each call paints afresh.
 */
#include "app/program/tray/traysymbol.h"

#include "kit/theme/palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace orvella {

QImage traySymbolImage(TraySymbol symbol, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 24-unit grid.
    p.scale(side / 24.0, side / 24.0);

    // The light palette serves under every theme, since the white ink lies on the square and not
    // on the desktop's panel.
    const Palette &colours = Palette::light();
    const QColor fill = symbol == TraySymbol::NotConnected ? colours.muted : colours.accent;
    QPainterPath square;
    square.addRoundedRect(QRectF(1, 1, 22, 22), 5, 5);
    p.fillPath(square, fill);

    const QColor ink(Qt::white);
    QPen pen(ink, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    for (const qreal y : {7.0, 12.0, 17.0}) {
        if (symbol == TraySymbol::NothingDue) {
            QPainterPath tick;
            tick.moveTo(5.2, y);
            tick.lineTo(6.8, y + 1.6);
            tick.lineTo(9.6, y - 1.8);
            p.drawPath(tick);
        } else {
            p.drawEllipse(QPointF(7.3, y), 1.7, 1.7);
        }
        p.drawLine(QPointF(12, y), QPointF(18.8, y));
    }
    if (symbol == TraySymbol::NotConnected) {
        // Struck through, in a darker grey so the stroke stands off the ink.
        p.setPen(QPen(fill.darker(160), 4.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 19), QPointF(19, 5));
        // White goes over the wider grey stroke and covers 1.9 of its 4.0 units, which leaves
        // about 1 unit of grey on each side.
        p.setPen(pen);
        p.drawLine(QPointF(5, 19), QPointF(19, 5));
    }
    return image;
}

QIcon trayIcon(TraySymbol symbol)
{
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(traySymbolImage(symbol, side)));
    return icon;
}

} // namespace orvella

#pragma once

// The symbols the screens name (checkmark.circle, hourglass, ...) and what
// draws them here: a freedesktop theme icon where one fits an uncoloured use,
// and always one of our own monochrome drawings, which the kit tints to the
// colour a view asks for.

#include <QIcon>
#include <QString>
#include <QStringList>

class QPainter;
class QColor;
class QRectF;

namespace orvella {

class Icons
{
public:
    static bool contains(QStringView symbol);
    static QStringList symbols();
    // The freedesktop icon-theme name, or empty when no standard icon fits.
    static QString themeName(QStringView symbol);
    // Our own drawing of the symbol (a compiled-in resource).
    static QString resourcePath(QStringView symbol);
    // For menus and buttons: the theme's icon when the theme has it, else ours.
    static QIcon icon(QStringView symbol);
    // Draws our drawing of the symbol into `box`, in one colour. Unknown
    // symbols draw nothing.
    static void paint(QPainter &painter, QStringView symbol, const QRectF &box, const QColor &colour);
    // Our drawing of the symbol as an icon `side` pixels square, in one
    // colour, sharp at twice that size.
    static QIcon tinted(QStringView symbol, qreal side, const QColor &colour);
};

} // namespace orvella

// kit/drawing: what painted views share: capsules, tinted symbols, the symbol table, blur, decoration.
#pragma once

// What the kit's painted views share: symbol sizes, capsules, tinted symbols,
// safe tool tips, and one row of symbol, text and count badge laid out the
// same way for measuring and for painting.

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPainterPath>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace orvella {

// The side of a symbol shown beside text of the given size on the type
// ramp's body scale (kit/theme/helpstyle.h).
qreal symbolSide(qreal size);

// The smallest whole-pixel size that holds `size`.
QSize ceilSize(const QSizeF &size);

// A rectangle with fully rounded ends.
QPainterPath capsulePath(const QRectF &rect);
// Fills and/or outlines a capsule; the 1-pixel outline lies inside the edge.
void paintCapsule(QPainter &painter, const QRectF &rect, std::optional<QColor> fill,
                  std::optional<QColor> outline);

// The keyboard-focus mark of a capsule-shaped control.
void paintFocusRing(QPainter &painter, const QRectF &rect, const QColor &colour);

// A tool tip that shows `text` exactly, never as markup.
QString plainToolTip(const QString &text);

// A horizontal row, vertically centred: symbols, texts and small count
// badges with a fixed spacing. Only texts marked elidable give up width.
class PillRow
{
public:
    explicit PillRow(qreal spacing);

    void addSymbol(const QString &symbol, qreal size, const QColor &colour);
    void addText(const QString &text, const QFont &font, const QColor &colour, bool elidable = false);
    void addBadge(const QString &text, const QFont &font, const QColor &colour, const QColor &fill,
                  QMarginsF padding);

    QSizeF size() const;
    void paint(QPainter &painter, const QRectF &rect) const;

private:
    enum class Kind { Symbol, Text, Badge };
    struct Part
    {
        Kind kind;
        QString content;
        QFont font;
        QColor colour;
        QColor fill;
        QMarginsF padding;
        QSizeF size;
        bool elidable = false;
    };

    qreal m_spacing;
    std::vector<Part> m_parts;
};

} // namespace orvella

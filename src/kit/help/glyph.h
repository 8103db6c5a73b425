#pragma once

// The few small symbols the help and copy-field views draw: the arrows of a
// link or swipe caption, and the copy and copied marks of a copy button.
// Drawn as strokes so they look the same whatever icon theme is installed.

#include "kit/theme/helpstyle.h"
#include "kit/theme/palette.h"

#include <QWidget>

class QPainter;

namespace orvella {

enum class Glyph { ArrowRight, ArrowLeft, Copy, Checkmark };

// Strokes `glyph` centred in `box`, as large as fits, in `colour`.
void paintGlyph(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &colour, qreal lineWidth);

// A glyph as a widget of a fixed square size, coloured from the set of its window's scheme.
class GlyphView : public QWidget
{
    Q_OBJECT

public:
    GlyphView(Glyph glyph, int size, QColor Palette::*colour, QWidget *parent = nullptr);

    Glyph glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Glyph m_glyph;
    QColor Palette::*m_colour;
};

} // namespace orvella

#pragma once

// The few strokes the AI pane's lists draw themselves: chevrons, the remove
// mark and the come-back arrow, and the buttons made of them.

#include "kit/theme/palette.h"

#include <QAbstractButton>

namespace orvella {

enum class TuneGlyph { ChevronLeft, ChevronRight, ChevronDown, XmarkCircle, UturnBackward };

// The side of the chevron at the end of a card of the lists.
inline constexpr int tuneChevronSide = 11;

// `cutout` is the colour of the cross inside the filled circle.
void paintTuneGlyph(QPainter &painter, TuneGlyph glyph, const QRectF &box, const QColor &colour,
                    const QColor &cutout = QColor());

// A glyph as a fixed square in one palette colour.
class TuneGlyphView : public QWidget
{
    Q_OBJECT

public:
    TuneGlyphView(TuneGlyph glyph, int side, QColor Palette::*colour, QWidget *parent = nullptr);
    void setGlyph(TuneGlyph glyph);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TuneGlyph m_glyph;
    QColor Palette::*m_colour;
};

// A borderless link: a glyph before the title, in the accent colour.
class TuneLinkButton : public QAbstractButton
{
    Q_OBJECT

public:
    TuneLinkButton(TuneGlyph glyph, const QString &title, const QFont &font, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TuneGlyph m_glyph;
};

// A borderless icon-only button in the faint colour; its accessible name is
// its label, its tool tip the given text.
class TuneIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    TuneIconButton(TuneGlyph glyph, const QString &label, const QString &toolTip, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TuneGlyph m_glyph;
};

} // namespace orvella

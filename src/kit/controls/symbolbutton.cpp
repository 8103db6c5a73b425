/*
 * Draws a single symbol in a colour looked up from the palette each time it paints. Colours are
 * kept as pointers to palette members, so a changed palette shows at the next paint with nothing
 * to update here. The setters store a value and ask for a repaint; a change of size also calls
 * updateGeometry, so that the layout reads sizeHint again.
 */
#include "kit/controls/symbolbutton.h"

#include "kit/drawing/decoration.h"
#include "kit/drawing/drawing.h"
#include "kit/drawing/icons.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QPainter>

namespace orvella {

SymbolButton::SymbolButton(QString symbol, QColor Palette::*colour, qreal size, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(std::move(symbol))
    , m_colour(colour)
    , m_side(symbolSide(size))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
}

void SymbolButton::setSymbol(QString symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = std::move(symbol);
    update();
}

void SymbolButton::setColour(QColor Palette::*colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void SymbolButton::setPressedColour(QColor Palette::*colour)
{
    m_pressedColour = colour;
    update();
}

void SymbolButton::setSymbolSide(qreal side, int room)
{
    m_side = side;
    m_room = room;
    updateGeometry();
    update();
}

void SymbolButton::setRotation(qreal degrees)
{
    // qFuzzyCompare is relative and hardly tolerates any difference next to 0, the starting angle;
    // adding 1 to both sides gives it a scale to work with.
    if (qFuzzyCompare(degrees + 1, m_rotation + 1))
        return;
    m_rotation = degrees;
    update();
}

void SymbolButton::makeDecoration()
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Nothing to press: a screen reader passes it over rather than offer a button.
    hideFromAccessibility(this);
}

QSize SymbolButton::sizeHint() const
{
    const int side = int(m_side) + 2 * m_room;
    return {side, side};
}

void SymbolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Palette &palette = paletteOf(*this);
    QColor colour = palette.*m_colour;
    // A null member pointer means no pressed colour was set; the usual colour is then darkened to
    // 1/1.3 of its brightness.
    if (isDown())
        colour = m_pressedColour ? palette.*m_pressedColour : colour.darker(130);
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.rotate(m_rotation);
    Icons::paint(painter, m_symbol, QRectF(-m_side / 2, -m_side / 2, m_side, m_side), colour);
    // Back to widget coordinates, so that the focus ring stays upright however far the symbol is
    // turned.
    painter.resetTransform();
    // The ring lies 2 pixels out from the symbol.
    const int ringInset = std::max(0, m_room - 2);
    if (showsFocusRing(this))
        paintFocusRing(painter, QRectF(rect()).adjusted(ringInset, ringInset, -ringInset, -ringInset),
                       palette.accent);
}

} // namespace orvella

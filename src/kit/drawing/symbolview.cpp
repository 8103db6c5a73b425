/*
 * Paints one symbol across a fixed square widget. The colour is held as a variant, and the setters
 * only store a value and ask for a repaint, so the choice between palette member and plain colour
 * is made in paintEvent.
 */
#include "kit/drawing/symbolview.h"

#include "kit/drawing/decoration.h"
#include "kit/drawing/icons.h"
#include "kit/theme/theme.h"

#include <QPainter>

namespace orvella {

SymbolView::SymbolView(const QString &symbol, int side, QColor Palette::*colour, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_colour(colour)
{
    setFixedSize(side, side);
    hideFromAccessibility(this);
}

SymbolView::SymbolView(const QString &symbol, int side, const QColor &colour, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_colour(colour)
{
    setFixedSize(side, side);
    hideFromAccessibility(this);
}

void SymbolView::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    update();
}

void SymbolView::setColour(QColor Palette::*colour)
{
    m_colour = colour;
    update();
}

void SymbolView::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

void SymbolView::paintEvent(QPaintEvent *)
{
    const auto *schemeColour = std::get_if<QColor Palette::*>(&m_colour);
    // The inner star reads the member pointer out of the variant, and .* applies it to the
    // palette. A null from get_if means the variant holds a QColor.
    const QColor colour = schemeColour ? paletteOf(*this).**schemeColour : std::get<QColor>(m_colour);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Icons::paint(painter, m_symbol, QRectF(rect()), colour);
}

} // namespace orvella

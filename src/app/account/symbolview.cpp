/*
 * Draws one icon as decoration: its size is fixed at construction, it is hidden from
 * accessibility, and the stored member pointer is resolved against the current palette at paint.
 */
#include "app/account/symbolview.h"

#include "kit/decoration.h"
#include "kit/icons.h"
#include "kit/theme.h"

#include <QPainter>

namespace orvella {

AccountSymbol::AccountSymbol(const QString &symbol, int side, QColor Palette::*colour, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_colour(colour)
{
    setFixedSize(side, side);
    hideFromAccessibility(this);
}

void AccountSymbol::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Icons::paint(painter, m_symbol, QRectF(rect()), paletteOf(*this).*m_colour);
}

} // namespace orvella

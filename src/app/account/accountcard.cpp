/*
 * Draws the rounded, bordered card that holds account content, and the one-pixel line that divides
 * it. Both look up the palette on each paint and keep no colours of their own.
 */
#include "app/account/accountcard.h"

#include "kit/drawing/decoration.h"
#include "kit/theme/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvella {

AccountCard::AccountCard(QWidget *parent)
    : QWidget(parent)
{
    m_content = new QVBoxLayout(this);
    // One pixel on each side keeps child widgets off the border painted below them.
    m_content->setContentsMargins(1, 1, 1, 1);
    m_content->setSpacing(0);
}

void AccountCard::paintEvent(QPaintEvent *)
{
    const Palette &colours = paletteOf(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A one-pixel pen straddles its path, so the half-pixel inset keeps the stroke inside the
    // widget: at width 100 the path runs from 0.5 to 99.5 and the stroke fills 0 to 100.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colours.border, 1));
    painter.setBrush(colours.surface);
    painter.drawRoundedRect(outline, cornerRadius, cornerRadius);
}

DividerLine::DividerLine(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    hideFromAccessibility(this);
}

void DividerLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), paletteOf(*this).border);
}

} // namespace orvella

/*
 * Draws a one-line text button as a link. The hover events only set a flag and ask for a repaint;
 * paintEvent derives the look from that flag, the button's state and the current palette.
 */
#include "app/account/weblink.h"

#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QPainter>

namespace orvella {

WebLink::WebLink(const QString &text, const QFont &font, QColor Palette::*colour, QWidget *parent)
    : QAbstractButton(parent)
    , m_colour(colour)
{
    setText(text);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize WebLink::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // Room for the margins paintEvent takes off again: text 80 wide and 16 high asks for 84 by 18.
    return {metrics.horizontalAdvance(text()) + 4, metrics.height() + 2};
}

void WebLink::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QFont shown = font();
    shown.setUnderline(m_hovered);
    painter.setFont(shown);
    // Looked up at each paint, so no colour kept here can go stale.
    QColor colour = paletteOf(*this).*m_colour;
    if (isDown())
        colour.setAlphaF(0.7f);
    painter.setPen(colour);
    painter.drawText(rect().adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     text());
    if (hasFocus() && showsFocusRing(this)) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(paletteOf(*this).accent, 1));
        painter.setBrush(Qt::NoBrush);
        // Half a pixel in, the 1-wide outline stays inside the widget's clip.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
}

void WebLink::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void WebLink::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace orvella

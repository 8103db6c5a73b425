/*
 * Draws a rounded button by hand, with its title at the left and an arrow at the right. The size
 * hint and the painting work from the same paddings and arrow size, so a change to one must be
 * matched in the other.
 */
#include "kit/help/helplinkbutton.h"

#include "kit/help/glyph.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QPainter>

namespace orvella {

namespace {

constexpr int paddingX = 14;
constexpr int paddingY = 10;
constexpr int gap = 6;
constexpr qreal pillRadius = 10;

int arrowSize()
{
    return QFontMetrics(textStyleFont(TextStyle::Caption, QFont::DemiBold)).height() - 3;
}

} // namespace

HelpLinkButton::HelpLinkButton(const QString &title, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(title);
    setAccessibleName(title);
    setFont(textStyleFont(TextStyle::Subheadline, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize HelpLinkButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Both paddings, the title, the gap and the arrow: a title 100 wide with an arrow of 14 asks
    // for 28 + 100 + 6 + 14 = 148.
    return {2 * paddingX + metrics.horizontalAdvance(text()) + gap + arrowSize(),
            2 * paddingY + qMax(metrics.height(), arrowSize())};
}

QSize HelpLinkButton::minimumSizeHint() const
{
    // The title is drawn without eliding, so a narrower button would run it under the arrow.
    return sizeHint();
}

void HelpLinkButton::paintEvent(QPaintEvent *)
{
    const Palette &colours = paletteOf(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(
        QPen(showsFocusRing(this) ? colours.accent : colours.border, showsFocusRing(this) ? 2 : 1));
    painter.setBrush(isDown() ? colours.surfaceSunk : colours.surface);
    painter.drawRoundedRect(shape, pillRadius, pillRadius);

    const QRect inner = rect().adjusted(paddingX, paddingY, -paddingX, -paddingY);
    painter.setPen(colours.accent);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    const int size = arrowSize();
    // QRect::right() is left + width - 1, so the + 1 puts the arrow's far side exactly on the
    // inner edge.
    const QRectF arrow(inner.right() - size + 1, inner.center().y() - size / 2.0 + 0.5, size, size);
    paintGlyph(painter, Glyph::ArrowRight, arrow, colours.accent, 1.6);
}

} // namespace orvella

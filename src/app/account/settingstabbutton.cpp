#include "app/account/settingstabbutton.h"

#include "kit/drawing/icons.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/palette.h"
#include "kit/theme/theme.h"

#include <QPainter>

#include <algorithm>

namespace orvella {

SettingsTabButton::SettingsTabButton(const QString &label, const QString &symbol, QWidget *parent)
    : QToolButton(parent)
    , m_symbol(symbol)
{
    setText(label);
    setCheckable(true);
    setAutoRaise(true);
    setAttribute(Qt::WA_Hover);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(22, 22));
    setMinimumWidth(72);
}

namespace {

// Room around the symbol and the name, inside the fill and the focus ring.
constexpr int tabPaddingX = 12;
constexpr int tabPaddingY = 6;
constexpr int symbolToName = 2;

} // namespace

QSize SettingsTabButton::sizeHint() const
{
    // The style measures a tool button by its symbol alone: the name painted
    // under it would fall outside.
    const QFontMetrics metrics = fontMetrics();
    const QSize side = iconSize();
    const int width = std::max(side.width(), metrics.horizontalAdvance(text())) + 2 * tabPaddingX;
    const int height = side.height() + symbolToName + metrics.height() + 2 * tabPaddingY;
    return {std::max(width, minimumWidth()), height};
}

void SettingsTabButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette &colours = paletteOf(*this);
    const bool chosen = isChecked();
    const bool hovered = isEnabled() && underMouse();
    const QRectF box = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
    if (chosen) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(selectedFill(colours));
        painter.drawRoundedRect(box, 7, 7);
    } else if (hovered) {
        painter.setPen(QPen(colours.border, 1));
        painter.setBrush(colours.surfaceSunk);
        painter.drawRoundedRect(box, 7, 7);
    }
    if (hasFocus() && showsFocusRing(this)) {
        // On the selection fill the ring is in the text colour, as the
        // segmented tabs draw it.
        painter.setPen(QPen(chosen ? colours.text : colours.accent, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }

    const QColor ink = !isEnabled() ? colours.faint : chosen ? QColor(Qt::white) : colours.text;
    const QSize side = iconSize();
    const int textHeight = fontMetrics().height();
    const int top = std::max(0, (height() - side.height() - symbolToName - textHeight) / 2);
    Icons::paint(painter, m_symbol, QRectF(QPointF((width() - side.width()) / 2.0, top), QSizeF(side)), ink);
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(QRect(0, top + side.height() + symbolToName, width(), textHeight), Qt::AlignHCenter | Qt::AlignTop,
                     text());
}

} // namespace orvella

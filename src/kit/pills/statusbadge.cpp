/*
 * Lays out a symbol and a line of text and paints them on an outlined capsule. sizeHint() and
 * paintEvent() build the same row and use the same padding, so the text fits the space asked for.
 * Subclasses supply the colours, which are asked for anew each time.
 */
#include "kit/pills/statusbadge.h"

#include "kit/drawing/drawing.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QPainter>

namespace orvella {

namespace {

const QMarginsF badgePadding(11, 6, 11, 6);

} // namespace

StatusBadge::StatusBadge(const QString &symbol, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_text(text)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void StatusBadge::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    // The size policy is fixed, so a longer text gets its room only when the layout asks for the
    // hint again.
    updateGeometry();
    update();
}

PillRow StatusBadge::row(const Palette &palette) const
{
    PillRow row(6);
    row.addSymbol(m_symbol, 10, symbolColour(palette));
    row.addText(m_text, systemFont(11, QFont::Medium), palette.text, true);
    return row;
}

QSize StatusBadge::sizeHint() const
{
    return ceilSize(row(paletteOf(*this)).size().grownBy(badgePadding));
}

void StatusBadge::paintEvent(QPaintEvent *)
{
    const Palette &palette = paletteOf(*this);
    QPainter painter(this);
    const QRectF bounds(rect());
    paintCapsule(painter, bounds, palette.surface, outlineColour(palette));
    row(palette).paint(painter, bounds.marginsRemoved(badgePadding));
}

} // namespace orvella

/*
 * Draws a channel's symbol, and its label unless compact, on a capsule sized to fit. Both setters
 * end in changed(), which brings tooltip, accessible name, layout and picture up to date.
 * Measuring and painting each build the row afresh from row() and padding(), so the two agree and
 * no stored row can go stale.
 */
#include "kit/pills/channelpill.h"

#include "kit/drawing/drawing.h"
#include "kit/pills/labels.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QPainter>

namespace orvella {

ChannelPill::ChannelPill(Channel channel, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_channel(channel)
    , m_compact(compact)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    changed();
}

void ChannelPill::setChannel(Channel channel)
{
    if (channel == m_channel)
        return;
    m_channel = channel;
    changed();
}

void ChannelPill::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    changed();
}

void ChannelPill::changed()
{
    // The compact form still names its channel on hover.
    setToolTip(plainToolTip(channelLabel(m_channel)));
    setAccessibleName(channelLabel(m_channel));
    // The size policy is fixed, so the layout must ask sizeHint again; a repaint alone would leave
    // the new row in the old width.
    updateGeometry();
    update();
}

PillRow ChannelPill::row() const
{
    const Palette &palette = paletteOf(*this);
    const QColor fg = palette.fgFor(m_channel);
    PillRow row(3);
    row.addSymbol(channelSymbol(m_channel), 9, fg);
    if (!m_compact)
        row.addText(channelLabel(m_channel), systemFont(10, QFont::DemiBold), fg);
    return row;
}

QMarginsF ChannelPill::padding() const
{
    // The compact form adds 8 to the row's width, the full one 12; both add 5 to its height.
    const qreal horizontal = m_compact ? 4 : 6;
    return {horizontal, 2.5, horizontal, 2.5};
}

QSize ChannelPill::sizeHint() const
{
    return ceilSize(row().size().grownBy(padding()));
}

void ChannelPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds(rect());
    paintCapsule(painter, bounds, paletteOf(*this).bgFor(m_channel), std::nullopt);
    row().paint(painter, bounds.marginsRemoved(padding()));
}

} // namespace orvella

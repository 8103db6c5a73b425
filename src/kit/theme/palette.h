#pragma once

#include "model/wireenums.h"
#include "platform/appearance.h"

#include <QColor>
#include <QHash>

namespace orvella {

// The program's colours: two fixed sets, light and dark, each of fifteen
// named colours and the per-channel pill colours. Views never keep a colour:
// they ask for the set of their current scheme each time they paint.
struct Palette
{
    QColor bg;
    QColor surface;
    QColor surfaceSunk;
    QColor border;
    QColor borderStrong;
    QColor text;
    QColor muted;
    QColor faint;
    QColor accent;
    QColor star;
    QColor overdue;
    QColor done;
    QColor accentSoft;
    QColor ai;
    QColor claude;
    QHash<Channel, QColor> channelBg;
    QHash<Channel, QColor> channelFg;

    static const Palette &light();
    static const Palette &dark();
    // The dark set for the dark scheme, the light set for anything else.
    static const Palette &of(ColorScheme scheme);

    // Hue in degrees, saturation and lightness in percent; an opaque sRGB colour.
    static QColor hsl(double h, double s, double l);

    QColor section(Section section) const;
    // A channel missing from a map reads as `Channel::Other`.
    QColor bgFor(Channel channel) const;
    QColor fgFor(Channel channel) const;
};

} // namespace orvella

/*
 * Reads the colour scheme from a palette's Window colour, and builds the Qt palette for a scheme.
 * The two must agree: qtPalette stores the set's background in Window, and colorScheme later tells
 * dark from light by that same role.
 */
#include "kit/theme.h"

#include <QWidget>

namespace orvella {

ColorScheme colorScheme(const QPalette &palette)
{
    // A window grey of 40 out of 255 has a lightness of about 0.16 and counts as dark; exactly 0.5
    // counts as light.
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? ColorScheme::Dark : ColorScheme::Light;
}

ColorScheme colorScheme(const QWidget &widget)
{
    return colorScheme(widget.palette());
}

const Palette &paletteOf(const QWidget &widget)
{
    return Palette::of(colorScheme(widget));
}

QPalette qtPalette(ColorScheme scheme)
{
    const Palette &p = Palette::of(scheme);
    const bool dark = scheme == ColorScheme::Dark;
    // Roles not set below keep what this constructor derives from the two colours.
    QPalette q(p.text, p.bg);
    q.setColor(QPalette::Window, p.bg);
    q.setColor(QPalette::WindowText, p.text);
    q.setColor(QPalette::Base, p.surface);
    q.setColor(QPalette::AlternateBase, p.surfaceSunk);
    q.setColor(QPalette::Text, p.text);
    q.setColor(QPalette::Button, dark ? p.surface : p.surfaceSunk);
    q.setColor(QPalette::ButtonText, p.text);
    q.setColor(QPalette::BrightText, p.overdue);
    q.setColor(QPalette::Highlight, p.accent);
    q.setColor(QPalette::HighlightedText, dark ? p.bg : p.surface);
    q.setColor(QPalette::Link, p.accent);
    q.setColor(QPalette::LinkVisited, p.accent);
    q.setColor(QPalette::ToolTipBase, p.surface);
    q.setColor(QPalette::ToolTipText, p.text);
    q.setColor(QPalette::PlaceholderText, p.faint);
    q.setColor(QPalette::Light, dark ? p.borderStrong : p.surface);
    q.setColor(QPalette::Midlight, p.border);
    // ControlEdgeStyle takes the edges of controls from this role.
    q.setColor(QPalette::Mid, p.borderStrong);
    q.setColor(QPalette::Dark, dark ? p.bg : p.muted);
    q.setColor(QPalette::Shadow, dark ? QColor(Qt::black) : p.text);
    // Has to come last: setColor without a group writes all groups, so the calls above would
    // overwrite these dimmed colours.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        q.setColor(QPalette::Disabled, role, p.faint);
    return q;
}

} // namespace orvella

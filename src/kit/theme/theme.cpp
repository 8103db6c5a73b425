#include "kit/theme/theme.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace orvella {

ColorScheme colorScheme(const QPalette &palette)
{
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

namespace {

constexpr qreal edgeContrast = 3.0;

qreal channelLuminance(float channel)
{
    return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

qreal relativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channelLuminance(rgb.redF()) + 0.7152 * channelLuminance(rgb.greenF()) +
        0.0722 * channelLuminance(rgb.blueF());
}

QColor mix(const QColor &from, const QColor &to, qreal t)
{
    const auto channel = [t](float a, float b) {
        return a + (b - a) * float(t);
    };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()));
}

} // namespace

qreal contrastRatio(const QColor &a, const QColor &b)
{
    const qreal la = relativeLuminance(a);
    const qreal lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor controlEdge(const Palette &palette)
{
    // Some styles lighten an edge a little (Fusion a check box's by a tenth),
    // so the search aims well above the mark.
    for (int step = 1; step <= 100; ++step) {
        const QColor edge = mix(palette.bg, palette.text, step / 100.0);
        if (contrastRatio(edge, palette.bg) >= edgeContrast * 1.3)
            return edge;
    }
    return palette.text;
}

QColor withContrast(const QColor &colour, const QColor &against, qreal ratio)
{
    if (contrastRatio(colour, against) >= ratio)
        return colour;
    const QColor hsl = colour.toHsl();
    const float hue = std::max(0.0f, hsl.hslHueF()); // an achromatic colour reports -1
    const float saturation = hsl.hslSaturationF();
    const bool darken = relativeLuminance(against) > relativeLuminance(colour);
    // Half a percent of lightness at a time: the first step that reaches the
    // ratio changes the colour no more than it must.
    for (int step = 1; step <= 200; ++step) {
        const float lightness = std::clamp(hsl.lightnessF() + (darken ? -1.0f : 1.0f) * float(step) / 200.0f,
                                           0.0f, 1.0f);
        // Measured as it will be drawn: in whole 8-bit channels.
        const QColor moved(QColor::fromHslF(hue, saturation, lightness).rgb());
        if (contrastRatio(moved, against) >= ratio)
            return moved.toRgb();
    }
    return darken ? QColor(Qt::black) : QColor(Qt::white);
}

QColor fillUnderWhite(const QColor &tint)
{
    // A little above the mark, so a wash a pane draws over its content (the
    // review's glow) leaves the white readable.
    constexpr qreal headroom = 0.4;
    return withContrast(tint, Qt::white, readableContrast + headroom);
}

QColor placeholderText(const Palette &palette)
{
    // A little above the mark: a field's own frame and fill (the editor's link
    // fields) sit a shade off the grounds below.
    constexpr qreal headroom = 0.2;
    QColor colour = palette.faint;
    for (const QColor &ground : {palette.surface, palette.surfaceSunk, palette.bg})
        colour = withContrast(colour, ground, readableContrast + headroom);
    return colour;
}

QColor selectedFill(const Palette &palette)
{
    return fillUnderWhite(palette.accent);
}

QPalette qtPalette(ColorScheme scheme)
{
    const Palette &p = Palette::of(scheme);
    const bool dark = scheme == ColorScheme::Dark;
    const QColor edge = controlEdge(p);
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
    q.setColor(QPalette::PlaceholderText, placeholderText(p));
    // Bevels: the light side towards the text colour in the dark scheme,
    // where a lighter line reads as raised.
    q.setColor(QPalette::Light, dark ? p.borderStrong : p.surface);
    q.setColor(QPalette::Midlight, dark ? p.border : p.surface);
    q.setColor(QPalette::Mid, edge);
    q.setColor(QPalette::Dark, edge);
    q.setColor(QPalette::Shadow, dark ? QColor(Qt::black) : p.muted);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        q.setColor(QPalette::Disabled, role, p.faint);
    return q;
}

} // namespace orvella

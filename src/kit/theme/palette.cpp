/*
 * Turns two tables of HSL values into the light and dark colour sets and answers lookups in them.
 * light() and dark() each build their set on the first call and return that same object from then
 * on. build() pairs table rows with Palette members purely by position and converts each through
 * hsl().
 */
#include "kit/theme/palette.h"

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

struct Hsl
{
    double h;
    double s;
    double l;
};

QColor make(Hsl c)
{
    return Palette::hsl(c.h, c.s, c.l);
}

// Fields in declaration order, then the channel colours in channel order.
struct SetTable
{
    Hsl colours[15];
    Hsl channelBg[5];
    Hsl channelFg[5];
};

Palette build(const SetTable &t)
{
    Palette p;
    // Nothing checks this order against the tables, so a new colour needs its pointer here and its
    // row in both tables at the same position, and a larger array bound. A row left out at the end
    // would be all zeros, which hsl() turns into black.
    QColor *fields[] = {&p.bg,      &p.surface, &p.surfaceSunk, &p.border, &p.borderStrong,
                        &p.text,    &p.muted,   &p.faint,       &p.accent, &p.star,
                        &p.overdue, &p.done,    &p.accentSoft,  &p.ai,     &p.claude};
    for (std::size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = make(t.colours[i]);
    const auto channels = allCases<Channel>();
    for (std::size_t i = 0; i < channels.size(); ++i)
        p.channelBg.insert(channels[i], make(t.channelBg[i]));
    for (std::size_t i = 0; i < channels.size(); ++i)
        p.channelFg.insert(channels[i], make(t.channelFg[i]));
    return p;
}

constexpr SetTable lightTable {
    {
        {40, 30, 97.5}, // bg
        {0, 0, 100}, // surface
        {38, 24, 95}, // surfaceSunk
        {35, 14, 88}, // border
        {35, 12, 80}, // borderStrong
        {28, 12, 13}, // text
        {30, 7, 42}, // muted
        {30, 6, 60}, // faint
        {196, 68, 34}, // accent
        {38, 88, 46}, // star
        {8, 68, 46}, // overdue
        {158, 42, 34}, // done
        {196, 60, 92}, // accentSoft
        {222, 80, 52}, // ai
        {15, 63, 60}, // claude
    },
    {{35, 18, 91}, {212, 74, 94}, {36, 82, 92}, {162, 46, 91}, {30, 10, 92}},
    {{30, 12, 34}, {212, 62, 36}, {28, 66, 34}, {166, 54, 26}, {30, 8, 40}},
};

constexpr SetTable darkTable {
    {
        {30, 7, 7}, // bg
        {30, 6, 10}, // surface
        {30, 6, 8.5}, // surfaceSunk
        {30, 5, 17}, // border
        {30, 5, 24}, // borderStrong
        {40, 14, 92}, // text
        {35, 7, 60}, // muted
        {35, 6, 44}, // faint
        {192, 62, 58}, // accent
        {42, 84, 58}, // star
        {10, 72, 62}, // overdue
        {158, 38, 50}, // done
        {196, 40, 20}, // accentSoft
        {220, 90, 66}, // ai
        {16, 65, 65}, // claude
    },
    {{30, 8, 17}, {212, 42, 20}, {32, 44, 18}, {164, 34, 17}, {30, 6, 18}},
    {{35, 10, 68}, {210, 68, 74}, {38, 76, 68}, {160, 52, 62}, {35, 7, 62}},
};

// A channel without an entry gets the colour of Other; if that is absent as well, the result is an
// invalid QColor.
QColor lookup(const QHash<Channel, QColor> &map, Channel channel)
{
    const auto found = map.constFind(channel);
    if (found != map.constEnd())
        return *found;
    return map.value(Channel::Other);
}

} // namespace

const Palette &Palette::light()
{
    static const Palette set = build(lightTable);
    return set;
}

const Palette &Palette::dark()
{
    static const Palette set = build(darkTable);
    return set;
}

const Palette &Palette::of(ColorScheme scheme)
{
    return scheme == ColorScheme::Dark ? dark() : light();
}

// Converts hue in degrees and percentages to RGB. For 196, 68, 34: C is 0.68 * 0.68 = 0.4624, H is
// 3.267 and X is 0.339, so green takes X and blue takes C. Adding m = 0.34 - 0.2312 = 0.1088 gives
// about 0.109, 0.448, 0.571, or 28, 114, 146 in bytes.
QColor Palette::hsl(double h, double s, double l)
{
    const double L = l / 100.0;
    const double S = s / 100.0;
    const double C = (1.0 - std::abs(2.0 * L - 1.0)) * S;
    const double H = h / 60.0;
    const double X = C * (1.0 - std::abs(std::fmod(H, 2.0) - 1.0));
    double r = 0, g = 0, b = 0;
    if (H < 1) {
        r = C, g = X;
    } else if (H < 2) {
        r = X, g = C;
    } else if (H < 3) {
        g = C, b = X;
    } else if (H < 4) {
        g = X, b = C;
    } else if (H < 5) {
        r = X, b = C;
    } else {
        // A hue of 360 lands here with X at 0 and so gives the same red as a hue of 0.
        r = C, b = X;
    }
    const double m = L - C / 2.0;
    // Inputs outside the documented ranges could leave [0, 1]; an sRGB colour cannot.
    const auto unit = [](double v) {
        return float(std::clamp(v, 0.0, 1.0));
    };
    return QColor::fromRgbF(unit(r + m), unit(g + m), unit(b + m), 1.0f);
}

QColor Palette::section(Section section) const
{
    // Without a default case the compiler can warn when a new section is not handled.
    switch (section) {
    case Section::Action:
        return accent;
    case Section::Waiting:
        return star;
    case Section::Note:
        return faint;
    }
    return faint;
}

QColor Palette::bgFor(Channel channel) const
{
    return lookup(channelBg, channel);
}

QColor Palette::fgFor(Channel channel) const
{
    return lookup(channelFg, channel);
}

} // namespace orvella

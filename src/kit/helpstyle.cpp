#include "kit/helpstyle.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

namespace orvella {

namespace {

// The styles are defined against a 13-point body text.
constexpr qreal bodyPoints = 13.0;

QColor mix(const QColor &a, const QColor &b, qreal amountOfB)
{
    const auto channel = [amountOfB](float x, float y) {
        return x + (y - x) * float(amountOfB);
    };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()));
}

qreal scaled(qreal points)
{
    qreal base = QGuiApplication::font().pointSizeF();
    if (base <= 0)
        base = 10.0;
    return base * points / bodyPoints;
}

} // namespace

HelpColours HelpColours::current()
{
    const QPalette palette = QGuiApplication::palette();
    const QColor window = palette.color(QPalette::Window);
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::WindowText);
    const QColor accent = palette.color(QPalette::Highlight);
    const bool dark = window.lightnessF() < 0.5;

    HelpColours colours;
    colours.bg = window;
    colours.surface = base;
    colours.surfaceSunk = mix(window, text, 0.04);
    colours.border = mix(window, text, 0.16);
    colours.text = text;
    colours.muted = mix(text, window, 0.35);
    colours.faint = mix(text, window, 0.55);
    colours.accent = accent;
    colours.accentSoft = mix(base, accent, dark ? 0.3 : 0.15);
    colours.overdue =
        dark ? QColor::fromHslF(10 / 360.0f, 0.72f, 0.62f) : QColor::fromHslF(8 / 360.0f, 0.68f, 0.46f);
    colours.done =
        dark ? QColor::fromHslF(158 / 360.0f, 0.38f, 0.50f) : QColor::fromHslF(158 / 360.0f, 0.42f, 0.34f);
    return colours;
}

QFont textStyleFont(TextStyle style, std::optional<QFont::Weight> weight)
{
    qreal points = bodyPoints;
    QFont::Weight natural = QFont::Normal;
    switch (style) {
    case TextStyle::Title2:
        points = 17;
        break;
    case TextStyle::Headline:
        points = 13;
        natural = QFont::DemiBold;
        break;
    case TextStyle::Subheadline:
        points = 11.5;
        break;
    case TextStyle::Caption:
        points = 10.5;
        break;
    case TextStyle::Caption2:
        points = 10;
        break;
    }
    return systemFont(points, weight.value_or(natural));
}

QFont systemFont(qreal points, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(scaled(points));
    font.setWeight(weight);
    return font;
}

QFont monospacedFont(qreal points)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(scaled(points));
    return font;
}

bool showsFocusRing(const QWidget *widget)
{
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

} // namespace orvella

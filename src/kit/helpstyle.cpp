/*
 * Turns the program palette and the application font into the colours and fonts that the help
 * views draw with. Sizes are given on a 13-point body scale, and the font functions all pass them
 * through one conversion, so text keeps its proportions at whatever size the user has set. Nothing
 * is cached here: each call reads the application's state again.
 */
#include "kit/helpstyle.h"

#include "kit/palette.h"
#include "kit/theme.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

namespace orvella {

namespace {

// The styles are defined against a 13-point body text.
constexpr qreal bodyPoints = 13.0;

qreal scaled(qreal points)
{
    qreal base = QGuiApplication::font().pointSizeF();
    // A font sized in pixels reports -1 points, so 10 stands in. With a base of 10, a 17-point
    // title becomes 10 * 17 / 13, about 13.1 points.
    if (base <= 0)
        base = 10.0;
    return base * points / bodyPoints;
}

} // namespace

HelpColours HelpColours::current()
{
    const Palette &p = Palette::of(colorScheme(QGuiApplication::palette()));
    HelpColours colours;
    colours.bg = p.bg;
    colours.surface = p.surface;
    colours.surfaceSunk = p.surfaceSunk;
    colours.border = p.border;
    colours.text = p.text;
    colours.muted = p.muted;
    colours.faint = p.faint;
    colours.accent = p.accent;
    colours.accentSoft = p.accentSoft;
    colours.overdue = p.overdue;
    colours.done = p.done;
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
    // An explicit weight wins even when it is Normal, because the optional tells "not given" from
    // "given as Normal".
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
    // Qt sets this attribute on the window, not on the focused widget, so the window is asked.
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

} // namespace orvella

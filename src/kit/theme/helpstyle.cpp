#include "kit/theme/helpstyle.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>

namespace orvella {

namespace {

constexpr qreal bodyPoints = 13.0;

struct StyleSize
{
    qreal points;
    QFont::Weight weight;
};

StyleSize styleSize(TextStyle style)
{
    switch (style) {
    case TextStyle::LargeTitle:
        return {26, QFont::Normal};
    case TextStyle::Title1:
        return {22, QFont::Normal};
    case TextStyle::Title2:
        return {17, QFont::Normal};
    case TextStyle::Title3:
        return {15, QFont::Normal};
    case TextStyle::Headline:
        return {13, QFont::DemiBold};
    case TextStyle::Body:
        return {13, QFont::Normal};
    case TextStyle::Callout:
        return {12, QFont::Normal};
    case TextStyle::Subheadline:
        return {11, QFont::Normal};
    case TextStyle::Footnote:
        return {10, QFont::Normal};
    case TextStyle::Caption:
        return {10, QFont::Normal};
    case TextStyle::Caption2:
        return {10, QFont::Medium};
    }
    return {bodyPoints, QFont::Normal};
}

// Sizes in pixels, so that fonts given in points and in pixels compare.
qreal pixelSize(const QFont &font)
{
    return QFontInfo(font).pixelSize();
}

// The desktop's smallest readable size in pixels, for an application font.
// The font database works it out afresh on every call, matching the font
// configuration (slower than laying out a line of text), and fonts are asked
// of the ramp while painting; so the answer is kept until the application font
// changes, which is how a change of the desktop's fonts reaches the program.
qreal smallestReadablePixels(const QFont &base)
{
    struct Answer
    {
        QString baseKey;
        qreal pixels = 0;
    };
    // Read and written on the GUI thread only, like every font.
    static Answer answer;
    const QString key = base.key();
    if (answer.baseKey != key) {
        answer.pixels = pixelSize(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont));
        answer.baseKey = key;
    }
    return answer.pixels;
}

// `font` at the size `points` stand for on the application font's body
// scale, never below the desktop's small font.
QFont rampFont(QFont font, qreal points)
{
    const QFont base = QGuiApplication::font();
    const qreal basePixels = std::max<qreal>(1, pixelSize(base));
    // A desktop without a small font of its own reports its default font,
    // which may be larger than its base: then the base is the smallest size.
    const qreal smallPixels = std::min(basePixels, smallestReadablePixels(base));
    const qreal factor = std::max(points / bodyPoints, smallPixels / basePixels);
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() * factor);
    else
        font.setPixelSize(std::max(1, qRound(basePixels * factor)));
    return font;
}

} // namespace

QFont textStyleFont(TextStyle style, std::optional<QFont::Weight> weight)
{
    const StyleSize size = styleSize(style);
    return systemFont(size.points, weight.value_or(size.weight));
}

QFont systemFont(qreal points, QFont::Weight weight)
{
    QFont font = rampFont(QGuiApplication::font(), points);
    font.setWeight(weight);
    return font;
}

QFont monospacedFont(qreal points)
{
    return rampFont(QFontDatabase::systemFont(QFontDatabase::FixedFont), points);
}

bool showsFocusRing(const QWidget *widget)
{
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

} // namespace orvella

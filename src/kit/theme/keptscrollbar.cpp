#include "kit/theme/keptscrollbar.h"

#include <QPaintDevice>
#include <QPainter>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

// Qt's raster painter cuts a fill of this many lines or more into pieces for
// its pooled threads; a shorter bar is drawn straight away.
constexpr int handedOutLines = 96;

constexpr int partMargin = 2;

} // namespace

bool KeptScrollBar::draw(const QStyle &style, const QStyleOptionSlider &bar, QPainter &painter,
                         const QWidget *widget)
{
    const QPaintDevice *device = painter.device();
    const qreal ratio = device ? device->devicePixelRatio() : 1.0;
    const int length = bar.orientation == Qt::Horizontal ? bar.rect.width() : bar.rect.height();
    // Fusion draws a bar's arrows as though it stood at the origin, which
    // a bar drawn by its own widget does; a picture would cut them off elsewhere.
    if (!device || std::ceil(length * ratio) < handedOutLines || bar.rect.isEmpty() ||
        bar.rect.topLeft() != QPoint(0, 0) ||
        painter.transform().type() > QTransform::TxTranslate || ratio != std::floor(ratio) ||
        painter.opacity() < 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    // In the order the style draws them, each over the one before.
    const auto rectOf = [&](QStyle::SubControl part) {
        return style.subControlRect(QStyle::CC_ScrollBar, &bar, part, widget);
    };
    const QStyle::SubControls track = bar.subControls &
        ~(QStyle::SC_ScrollBarSlider | QStyle::SC_ScrollBarSubLine | QStyle::SC_ScrollBarAddLine);
    drawPart(track, bar.rect, style, bar, painter, widget);
    for (const QStyle::SubControl part :
         {QStyle::SC_ScrollBarSlider, QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine}) {
        if (bar.subControls & part)
            drawPart(part, rectOf(part), style, bar, painter, widget);
    }
    return true;
}

void KeptScrollBar::drawPart(QStyle::SubControls parts, const QRect &part, const QStyle &style,
                             const QStyleOptionSlider &bar, QPainter &painter, const QWidget *widget)
{
    // A part's edge lines may stand a pixel or two outside its rectangle.
    const QRect area = part.adjusted(-partMargin, -partMargin, partMargin, partMargin) & bar.rect;
    if (area.isEmpty())
        return;
    const qreal ratio = painter.device()->devicePixelRatio();
    Look look;
    look.bar = bar.rect.size();
    look.size = area.size();
    look.partAt = part.topLeft() - area.topLeft();
    look.part = part.size();
    look.ratio = ratio;
    look.orientation = int(bar.orientation);
    look.direction = int(bar.direction);
    look.state = int(bar.state);
    look.subControls = int(parts);
    look.activeSubControls = int(bar.activeSubControls);
    look.palette = bar.palette.cacheKey();
    // The arrows may show whether the bar can go further their way.
    look.atMinimum = !(parts & QStyle::SC_ScrollBarSlider) && bar.sliderValue <= bar.minimum;
    look.atMaximum = !(parts & QStyle::SC_ScrollBarSlider) && bar.sliderValue >= bar.maximum;
    ++m_uses;
    auto kept = std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept &one) { return one.look == look; });
    if (kept == m_kept.end() || kept->picture.isNull()) {
        kept = std::min_element(m_kept.begin(), m_kept.end(),
                                [](const Kept &one, const Kept &other) { return one.used < other.used; });
        QImage picture(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        {
            // The bar drawn where it stands, seen through the picture's part of it.
            QPainter drawing(&picture);
            drawing.translate(-area.topLeft());
            QStyleOptionSlider only(bar);
            only.subControls = parts;
            style.drawComplexControl(QStyle::CC_ScrollBar, &only, &drawing, widget);
        }
        ++m_drawn;
        *kept = Kept {look, std::move(picture), 0};
    }
    kept->used = m_uses;
    painter.drawImage(area.topLeft(), kept->picture);
}

} // namespace orvella

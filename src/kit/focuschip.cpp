/*
 * Draws a one-word chip in a capsule. Measuring and painting both build their row with focusRow
 * and share chipPadding, so the size asked for matches what is drawn.
 */
#include "kit/focuschip.h"

#include "kit/drawing.h"
#include "kit/theme.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

const QMarginsF chipPadding(6, 2, 6, 2);

// The caption-2 text style.
constexpr qreal captionSize = 10;

PillRow focusRow(const QWidget &chip, const QColor &colour)
{
    PillRow row(chip, 0);
    row.addText(u"Focus"_s, scaledFont(chip, captionSize, QFont::Medium), colour);
    return row;
}

} // namespace

FocusChip::FocusChip(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(u"On your focus list"_s);
}

QSize FocusChip::sizeHint() const
{
    // Black is a placeholder, as this row is measured and never painted. The padding adds 12 to
    // the width and 4 to the height.
    return ceilSize(focusRow(*this, Qt::black).size().grownBy(chipPadding));
}

void FocusChip::paintEvent(QPaintEvent *)
{
    const Palette &palette = paletteOf(*this);
    QPainter painter(this);
    const QRectF bounds(rect());
    paintCapsule(painter, bounds, palette.accentSoft, std::nullopt);
    focusRow(*this, palette.accent).paint(painter, bounds.marginsRemoved(chipPadding));
}

} // namespace orvella

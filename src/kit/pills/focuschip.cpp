/*
 * Draws the focus mark either as a widget or straight into a painter that a caller supplies. The
 * widget only forwards its size and painting to the static functions, so both uses look the same.
 * The widget's palette is looked up at each paint.
 */
#include "kit/pills/focuschip.h"

#include "kit/drawing/drawing.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

const QMarginsF chipPadding(6, 2, 6, 2);

PillRow focusRow(const QColor &colour)
{
    PillRow row(0);
    row.addText(u"Focus"_s, textStyleFont(TextStyle::Caption2, QFont::Medium), colour);
    return row;
}

} // namespace

FocusChip::FocusChip(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(u"On your focus list"_s);
}

QSize FocusChip::chipSize()
{
    // Black serves for measuring only and is not painted: paintChip builds its own row in the
    // accent colour. The padding adds 12 to the width and 4 to the height.
    return ceilSize(focusRow(Qt::black).size().grownBy(chipPadding));
}

void FocusChip::paintChip(QPainter &painter, const QRectF &bounds, const Palette &palette)
{
    paintCapsule(painter, bounds, palette.accentSoft, std::nullopt);
    focusRow(palette.accent).paint(painter, bounds.marginsRemoved(chipPadding));
}

QSize FocusChip::sizeHint() const
{
    return chipSize();
}

void FocusChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintChip(painter, QRectF(rect()), paletteOf(*this));
}

} // namespace orvella

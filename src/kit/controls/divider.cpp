/*
 * Fills its whole rectangle with one colour; the fixed height keeps that to one pixel while the
 * expanding width lets a layout stretch it.
 */
#include "kit/controls/divider.h"

#include "kit/theme/theme.h"

#include <QPainter>

namespace orvella {

Divider::Divider(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(1);
}

QSize Divider::sizeHint() const
{
    return {1, 1};
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), paletteOf(*this).border);
}

} // namespace orvella

/*
 * Gives a status badge a caller's message, an accent-coloured symbol and a drop shadow.
 */
#include "kit/pills/flashbadge.h"

#include "kit/theme/palette.h"

#include <QGraphicsDropShadowEffect>

using namespace Qt::StringLiterals;

namespace orvella {

FlashBadge::FlashBadge(const QString &message, QWidget *parent)
    : StatusBadge(u"arrow.clockwise"_s, message, parent)
{
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.33f));
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    // The widget takes ownership of the effect; setting another one later deletes this one.
    setGraphicsEffect(shadow);
}

QColor FlashBadge::symbolColour(const Palette &palette) const
{
    return palette.accent;
}

} // namespace orvella

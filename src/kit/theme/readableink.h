#pragma once

#include "kit/theme/palette.h"

#include <QColor>

namespace orvella {

// `colour` moved (lightness only) as far as it takes to read at 4.5:1 on
// each of the set's grounds: the window, the surface and the sunken surface.
QColor readableOnGrounds(const QColor &colour, const Palette &palette);

} // namespace orvella

#pragma once

// Where a kit view finds its colour scheme: in the palette it inherits, like
// every other Qt widget. ThemeBinder sets the application's palette from the
// desktop's appearance, so a change reaches every view through Qt's own
// palette propagation; a container may also set a palette of its own to show
// a subtree in the other scheme.

#include "kit/palette.h"
#include "platform/appearance.h"

#include <QPalette>

class QWidget;

namespace orvella {

ColorScheme colorScheme(const QPalette &palette);
ColorScheme colorScheme(const QWidget &widget);
// The colour set a view paints with right now.
const Palette &paletteOf(const QWidget &widget);

// A complete Qt palette in the colours of one of our sets, for the standard
// widgets around the kit's own.
QPalette qtPalette(ColorScheme scheme);

} // namespace orvella

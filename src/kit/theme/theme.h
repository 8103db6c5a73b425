// kit/theme: colours, the type ramp, control edges and motion, all following the desktop's appearance.
#pragma once

// Where a kit view finds its colour scheme: in the palette it inherits, like
// every other Qt widget. ThemeBinder sets the application's palette from the
// desktop's appearance, so a change reaches every view through Qt's own
// palette propagation; a container may also set a palette of its own to show
// a subtree in the other scheme.

#include "kit/theme/palette.h"
#include "platform/appearance.h"

#include <QPalette>

class QWidget;

namespace orvella {

ColorScheme colorScheme(const QPalette &palette);
ColorScheme colorScheme(const QWidget &widget);
// The colour set a view paints with right now.
const Palette &paletteOf(const QWidget &widget);

// A complete Qt palette in the colours of one of our sets, for the standard
// widgets around the kit's own. The roles styles draw control edges with
// (Mid, Dark) hold `controlEdge`, so text fields, boxes and buttons stand out
// from the window in both schemes.
QPalette qtPalette(ColorScheme scheme);

// The contrast ratio of two opaque colours, from 1 (the same) to 21 (black on white).
qreal contrastRatio(const QColor &a, const QColor &b);

// The edge of a control in this set: the colour closest to the window's
// background, on the way to the text colour, that stands at least 3:1 against
// the background.
QColor controlEdge(const Palette &palette);

} // namespace orvella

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

// The least a text must stand out to be read, and a control's edge or a
// selected state to be seen.
inline constexpr qreal readableContrast = 4.5;
inline constexpr qreal visibleContrast = 3.0;

// `colour` with its hue and saturation kept and its lightness moved away from
// `against` only as far as it takes to stand at `ratio` against it; the
// colour itself when it already does.
QColor withContrast(const QColor &colour, const QColor &against, qreal ratio);

// A fill in `tint`'s hue that white text and symbols read on.
QColor fillUnderWhite(const QColor &tint);

// The hint a text field shows while empty: the faint colour, made as dark
// (light) as it takes to read on any of the set's grounds, since for most
// fields it is the only word on what goes in them.
QColor placeholderText(const Palette &palette);

// The fill of a selected segment or toggle: the accent at a lightness white
// text reads on, which in both sets also stands apart from the sunken track
// and the window behind it.
QColor selectedFill(const Palette &palette);

} // namespace orvella

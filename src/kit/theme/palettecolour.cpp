/*
 * Changes one role in a copy of the widget's palette, then sets the copy only when it differs.
 */
#include "kit/theme/palettecolour.h"

#include <QWidget>

namespace orvella {

void setPaletteColour(QWidget &widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget.palette();
    palette.setColor(role, colour);
    if (palette != widget.palette())
        widget.setPalette(palette);
}

} // namespace orvella

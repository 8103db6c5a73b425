#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace orvella {

// Sets one colour of `widget`'s palette; a colour it already has changes
// nothing, so no palette change runs through the widget and its children.
void setPaletteColour(QWidget &widget, QPalette::ColorRole role, const QColor &colour);

} // namespace orvella

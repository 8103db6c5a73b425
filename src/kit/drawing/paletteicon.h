#pragma once

#include <QIcon>
#include <QString>

namespace orvella {

// One of our symbols (kit/drawing/icons.h) as an icon drawn when it is
// painted, in the application palette's button text colour (its disabled
// colour for a disabled icon): it follows a change of scheme, and reading it
// loads no image file and so no image plugin.
QIcon paletteIcon(QString symbol);

} // namespace orvella

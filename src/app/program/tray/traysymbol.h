#pragma once

#include "app/program/tray/traystate.h"

#include <QIcon>
#include <QImage>

namespace orvella {

// The tray icon: a checklist in white on a filled rounded square, so it
// reads on light and dark panels alike. Open rings when something is due,
// ticks when nothing is, and a grey square struck through when not connected.
QImage traySymbolImage(TraySymbol symbol, int side);
QIcon trayIcon(TraySymbol symbol);

} // namespace orvella

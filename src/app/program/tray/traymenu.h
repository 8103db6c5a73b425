#pragma once

#include "app/program/tray/traystate.h"

#include <functional>

class QMenu;

namespace orvella {

// Fills the tray icon's menu for what the tray shows now. Many desktops
// show only this menu, never the panel, so it carries the panel's content
// too: "Due Now" with the items due today or earlier, which tick when
// chosen, then the panel's commands; without a token, "Not connected",
// "Set up…" and "Quit".
void fillTrayMenu(QMenu &menu, const TrayView &view, const TrayActions &actions,
                  const std::function<void(const Item &)> &toggle);

} // namespace orvella

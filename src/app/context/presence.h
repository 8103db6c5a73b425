#pragma once

#include <QString>

namespace orvella {

// How a window shows itself besides its content.
struct Presence
{
    // A taskbar entry of its own.
    bool inTaskbar = true;
    // The window's menu bar.
    bool menuBar = true;

    friend bool operator==(const Presence &, const Presence &) = default;
};

// "Show in taskbar" off keeps the program in the tray alone: no taskbar
// entry where the window system lets a window leave it (X11) and no menu
// bar. Without a tray the switch changes nothing: the program would
// otherwise have no visible place at all.
Presence presenceFor(bool showInTaskbar, bool trayAvailable, bool canLeaveTaskbar);

// The switch's tool tip, which says when it has no effect.
QString showInTaskbarToolTip(bool trayAvailable);

} // namespace orvella

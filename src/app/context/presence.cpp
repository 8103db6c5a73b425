/*
 * Works out a window's presence from the switch, the tray and the window system.
 */
#include "app/context/presence.h"

using namespace Qt::StringLiterals;

namespace orvella {

Presence presenceFor(bool showInTaskbar, bool trayAvailable, bool canLeaveTaskbar)
{
    if (showInTaskbar || !trayAvailable)
        return {};
    // Switch off, with a tray: no menu bar, and a taskbar entry only where it cannot be left.
    return {.inTaskbar = !canLeaveTaskbar, .menuBar = false};
}

QString showInTaskbarToolTip(bool trayAvailable)
{
    if (!trayAvailable)
        return u"Has no effect here: this desktop shows no tray, so the app always keeps its window and menu bar"_s;
    return u"Also gives the app a menu bar — an accessory app has none"_s;
}

} // namespace orvella

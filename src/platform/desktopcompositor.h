#pragma once

namespace orvella {

// Whether the desktop composes windows now, so a window's clear pixels show
// what lies under it rather than black: always on Wayland; on X11 while a
// compositing manager holds the screen's _NET_WM_CM_S<n> selection; never
// elsewhere. One short exchange with the X server on X11.
bool desktopComposes();

} // namespace orvella

#pragma once

namespace orvella {

// Whether the window system draws a window's title bar with only the buttons
// the window asks for. On X11 the window manager reads what the window asks;
// on Wayland Qt draws the frame itself, and its frame offers minimise and
// maximise on every window whatever the window asks. There a window that
// must keep its size, or must not vanish where no taskbar brings it back,
// draws a title strip of its own.
bool windowSystemHonoursFrameButtons();

} // namespace orvella

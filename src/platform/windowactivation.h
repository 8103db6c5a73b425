#pragma once

class QWindow;

namespace orvella {

// Asks the window manager to put `window`, which the program raised by
// itself (a dialog after a reply, an alert at start), above its parent with
// the keyboard. On X11 a window manager that guards the focus (openbox)
// refuses a window whose last user time is older than the focused one's:
// the new window takes the program's latest user time, and the request
// carries it. Elsewhere Qt's own request is all there is.
void activateRaisedWindow(QWindow &window);

} // namespace orvella

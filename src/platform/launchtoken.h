#pragma once

#include <QString>

namespace orvella {

// The token the launcher handed this process to let its window come forward
// (XDG_ACTIVATION_TOKEN on Wayland, DESKTOP_STARTUP_ID on X11), or an empty
// text. A later launch hands it on to the running program.
QString launchActivationToken();

// Lets the next window this process raises and activates use `token`, a
// token a launcher made for the user's click: on Wayland a window comes
// forward only with one. An empty token changes nothing.
void useActivationToken(const QString &token);

} // namespace orvella

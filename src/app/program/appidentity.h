#pragma once

#include <QString>

namespace orvella {

// The application id fixed when the program was built: the desktop entry's
// name, the session-bus name and the autostart entry's name.
QString applicationId();

// The names the program gives itself before any window: organisation and
// application (settings paths, notifications) and the desktop entry. No
// display name: Qt would append it to every window title, and the main
// window's title already starts with the program's name.
void nameApplication();

} // namespace orvella

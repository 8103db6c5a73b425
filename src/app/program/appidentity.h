#pragma once

#include <QString>

namespace orvella {

// The application id fixed when the program was built: the desktop entry's
// name, the session-bus name and the autostart entry's name.
QString applicationId();

} // namespace orvella

#pragma once

// The platform layer's log category, "orvella.platform": what the desktop
// refused us (a bus signal we cannot follow) and detached tasks that ended by
// an exception. Warnings show by default; QT_LOGGING_RULES turns on the rest.

#include <QLoggingCategory>

namespace orvella {

Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

} // namespace orvella

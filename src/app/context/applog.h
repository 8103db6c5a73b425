#pragma once

// The windows' log category, "orvella.app": failures a screen got over, and
// the first-paint figures (info lines, off unless QT_LOGGING_RULES turns them
// on). loggedReason keeps secrets out of a line.

#include "api/failurelog.h"

namespace orvella {

Q_DECLARE_LOGGING_CATEGORY(lcApp)

} // namespace orvella

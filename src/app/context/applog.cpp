/*
 * Defines the category; lines below warning level are off by default.
 */
#include "app/context/applog.h"

namespace orvella {

Q_LOGGING_CATEGORY(lcApp, "orvella.app", QtWarningMsg)

} // namespace orvella

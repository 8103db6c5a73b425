/*
 * Defines the category; debug and info messages start switched off.
 */
#include "platform/platformlog.h"

namespace orvella {

Q_LOGGING_CATEGORY(lcPlatform, "orvella.platform", QtWarningMsg)

} // namespace orvella

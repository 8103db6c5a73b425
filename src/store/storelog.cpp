/*
 * Defines the store's two log categories, both starting at warning level.
 */
#include "store/storelog.h"

namespace orvella {

Q_LOGGING_CATEGORY(lcStore, "orvella.store", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSync, "orvella.sync", QtWarningMsg)

} // namespace orvella

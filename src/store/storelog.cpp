#include "store/storelog.h"

namespace orvella {

Q_LOGGING_CATEGORY(lcStore, "orvella.store", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcSync, "orvella.sync", QtCriticalMsg)

} // namespace orvella

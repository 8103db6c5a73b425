#pragma once

// The store's log categories: "orvella.sync" for what passes between the
// list and the service (refreshes, edits sent and replayed), "orvella.store"
// for the rest (account, flags, proposals, the offline copy). Warnings show
// by default; QT_LOGGING_RULES turns on the rest. loggedReason keeps secrets
// out of a line.

#include "api/failurelog.h"

namespace orvella {

Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcSync)

} // namespace orvella

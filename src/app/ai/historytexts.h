#pragma once

// The texts of the briefing history: a briefing's counts, and the line that
// records what became of one of its findings.

#include "api/briefingrecords.h"
#include "model/item.h"

#include <QString>

#include <optional>

namespace orvella::HistoryTexts {

// "4 findings · 1 observation", or "Couldn't be read" without a body.
QString summary(const Briefing &briefing);

// The history word of the recorded answer ("No action" for none or an unknown
// word), then, for a task still in the list, whether it is done or still open.
QString recordLine(const std::optional<QString> &disposition, const std::optional<Item> &item);

} // namespace orvella::HistoryTexts

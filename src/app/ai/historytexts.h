#pragma once

// The texts of the briefing history: a briefing's counts. The line that
// records what became of a finding is the answers' own
// (BriefingAction::recordLine).

#include "api/briefingrecords.h"

#include <QString>

namespace orvella::HistoryTexts {

// "4 findings · 1 observation", or "Couldn't be read" without a body.
QString summary(const Briefing &briefing);

} // namespace orvella::HistoryTexts

#pragma once

// The words of one row of the rules pane.

#include "model/rule.h"

#include <QString>

namespace orvella::RuleTexts {

// "Your AI" for a rule the agent made, "You" otherwise.
QString creatorBadge(const Rule &rule);
// Whose pill colours the creator badge borrows.
Channel creatorTone(const Rule &rule);
// "Learned from 3 rejections", or "Created by you" when it was not learned,
// whoever made it.
QString provenance(const Rule &rule);
// "Never applied yet", "Applied 1 time", "Applied 12 times".
QString applied(const Rule &rule);
// The pause button and its first context-menu entry.
QString pauseTitle(const Rule &rule);
QString pauseToolTip(const Rule &rule);

} // namespace orvella::RuleTexts

#pragma once

// The pure logic of reviewing an agent's update against the list: which
// item or rule each line points at, what would be applied, and the words for
// each line.

#include "model/document.h"
#include "model/proposal.h"

#include <QList>
#include <QString>

namespace orvella::ProposalReview {

// One resolved line per line of the proposal, in its order.
QList<ResolvedDelta> resolve(const Proposal &proposal, const Document &document);

// What would be applied of the lines that are neither stale nor unsupported:
// "2 additions and 1 rule", or "Nothing left to apply".
QString summarise(const QList<ResolvedDelta> &lines);

// One line of text for a line.
QString describe(const ResolvedDelta &line);

// The keys an update's patch holds, null ones included: the item's fields in
// a fixed order, then any other key in character order. Empty for other kinds.
QList<QString> changedFields(const ProposalDelta &delta);

// An add line whose new item takes the title the user typed, in both its
// decoded delta and its raw JSON; any other line comes back unchanged.
ProposalDelta withEditedTitle(const ProposalDelta &delta, const QString &title);

} // namespace orvella::ProposalReview

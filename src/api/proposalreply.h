#pragma once

// The reply of loadProposal, read straight from its bytes, so that each line
// keeps the bytes it came in (see ProposalDelta::raw).

#include "model/proposal.h"

#include <QByteArrayView>

#include <optional>

namespace orvella {

// Nothing when no update is pending. Fails with APIError::decoding when the
// reply or one of its lines does not read.
std::optional<Proposal> readProposalReply(QByteArrayView body);

} // namespace orvella

#pragma once

// One whole update of the agent as the format records it. The client reads
// proposals line by line instead (see Proposal), so that a line keeps its
// position and its raw JSON.

#include "model/wiredelta.h"
#include "model/wirejson.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvella {

struct WireProposal
{
    qint64 schema_version;
    // Names the update when it is resolved.
    QString created_at;
    std::optional<QString> agent {};
    std::optional<QString> summary {};
    QList<WireDelta> deltas;

    static constexpr std::string_view wireName = "WireProposal";
    static constexpr auto fields = std::tuple {
        field("schema_version", &WireProposal::schema_version),
        field("created_at", &WireProposal::created_at),
        field("agent", &WireProposal::agent),
        field("summary", &WireProposal::summary),
        field("deltas", &WireProposal::deltas),
    };
};

} // namespace orvella

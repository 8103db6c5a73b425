#pragma once

// A pending update of the agent as the review works on it: its lines, each
// with its position, its decoded delta and its JSON as it came.

#include "model/item.h"
#include "model/jsonreader.h"
#include "model/wiredelta.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace orvella {

// One line of an update.
struct ProposalDelta
{
    // The kind text, ":" and the line's 0-based position in the update: "add:0", "merge:3".
    QString id;
    WireDelta wire;
    // The line's own JSON object, byte for byte as the service sent it. What
    // the review shows and what goes back are read from these bytes by one
    // reader, which keeps every character of a text (see JsonReader::LeadingMark).
    QByteArray raw;

    // The line at `position` of the update's deltas array, from its bytes.
    // Fails with a DecodingError when they do not read as a delta; an unknown
    // kind reads.
    static ProposalDelta decode(QByteArrayView line, qsizetype position);
    // The same for the element at the reader, which it reads past.
    static ProposalDelta read(JsonReader &in, qsizetype position);

    // The number after the last ":" of the id; nothing when there is none.
    std::optional<qsizetype> position() const;

    friend bool operator==(const ProposalDelta &, const ProposalDelta &) = default;
};

size_t qHash(const ProposalDelta &delta, size_t seed);

struct Proposal
{
    std::optional<QDateTime> createdAt {};
    // Sent back as received to name the update when it is resolved.
    std::optional<QString> createdAtRaw {};
    std::optional<QString> agent {};
    std::optional<QString> summary {};
    QList<ProposalDelta> deltas;

    // "Your AI agent" when the service names none.
    QString agentName() const;
    // "your AI agent" when the service names none; an agent's own name is never lower-cased.
    QString agentNameLowercased() const;

    friend bool operator==(const Proposal &, const Proposal &) = default;
};

size_t qHash(const Proposal &proposal, size_t seed);

// A line matched against the current list.
struct ResolvedDelta
{
    ProposalDelta delta;
    // For complete, remove and update lines: the item as it is now; absent when it is gone.
    std::optional<Item> target {};
    // The item or rule the line points at is no longer in the list.
    bool stale = false;

    const QString &id() const { return delta.id; }
    const WireDelta &wire() const { return delta.wire; }
    // A kind this client does not know.
    bool unsupported() const { return delta.wire.isUnknown(); }

    friend bool operator==(const ResolvedDelta &, const ResolvedDelta &) = default;
};

size_t qHash(const ResolvedDelta &resolved, size_t seed);

} // namespace orvella

/*
 * Decodes the lines of an agent's update and keeps the exact bytes of each beside its decoded
 * form. The id joins the kind text and the position, and position() later recovers the number from
 * it. The hashes combine the members of each type so that equal values hash alike.
 */
#include "model/proposal.h"

#include "model/valuehash.h"
#include "model/wirejson.h"

using namespace Qt::StringLiterals;

namespace orvella {

ProposalDelta ProposalDelta::read(JsonReader &in, qsizetype position)
{
    try {
        if (in.peek() != JsonReader::Kind::Object)
            wirejson::refuseValue(in, "an object");
        // Takes the whole element, so `in` already stands past it while the delta is decoded from
        // this copy.
        QByteArray raw = in.takeValueBytes().toByteArray();
        JsonReader line(raw, in.leadingMark());
        line.beginDocument();
        WireDelta wire = WireCodec<WireDelta>::read(line);
        // Built before `wire` is moved into the result.
        QString id = wire.kindName() + u':' + QString::number(position);
        return ProposalDelta {std::move(id), std::move(wire), std::move(raw)};
    } catch (const DecodingError &error) {
        throw error.within(wirejson::latin1(WireDelta::wireName));
    }
}

ProposalDelta ProposalDelta::decode(QByteArrayView line, qsizetype position)
{
    return wirejson::readDocument(
        line, [position](JsonReader &in) { return read(in, position); }, JsonReader::LeadingMark::Kept);
}

std::optional<qsizetype> ProposalDelta::position() const
{
    // The last colon counts, so a kind text with a colon of its own still works: "a:b:3" gives 3.
    const qsizetype colon = id.lastIndexOf(u':');
    if (colon < 0)
        return std::nullopt;
    bool ok = false;
    const qsizetype value = QStringView(id).sliced(colon + 1).toLongLong(&ok);
    // An empty or non-numeric tail fails the conversion, so "add:" gives nothing.
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

size_t qHash(const ProposalDelta &delta, size_t seed)
{
    return hashAll(seed, delta.id, delta.wire, delta.raw);
}

QString Proposal::agentName() const
{
    return agent.value_or(u"Your AI agent"_s);
}

QString Proposal::agentNameLowercased() const
{
    return agent.value_or(u"your AI agent"_s);
}

size_t qHash(const Proposal &proposal, size_t seed)
{
    return hashAll(seed, proposal.createdAt, proposal.createdAtRaw, proposal.agent, proposal.summary,
                   proposal.deltas);
}

size_t qHash(const ResolvedDelta &resolved, size_t seed)
{
    return hashAll(seed, resolved.delta, resolved.target, resolved.stale);
}

} // namespace orvella

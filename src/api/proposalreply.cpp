/*
 * Reads a loadProposal reply in two passes: the outer object gives up the bytes of "result", and a
 * second reader over those bytes picks out the deltas and three optional texts. A null result
 * means no proposal; every other shape must be an object with a deltas array, or the call throws.
 */
#include "api/proposalreply.h"

#include "api/apierror.h"
#include "model/wiredate.h"
#include "model/wirejson.h"

#include <iterator>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

using Mark = JsonReader::LeadingMark;

// One line that does not decode fails the whole list. Positions count from zero, so a fault in the
// third line is told as "delta 2: ...".
QList<ProposalDelta> linesOf(QByteArrayView deltas)
{
    JsonReader in(deltas, Mark::Kept);
    in.beginDocument();
    QList<ProposalDelta> lines;
    qsizetype position = 0;
    for (bool more = in.beginArray(); more; more = in.nextElement(), ++position) {
        try {
            lines.append(ProposalDelta::read(in, position));
        } catch (const DecodingError &error) {
            throw APIError::decoding(u"delta "_s + QString::number(position) + u": "_s + error.description());
        }
    }
    return lines;
}

} // namespace

std::optional<Proposal> readProposalReply(QByteArrayView body)
{
    const auto notAnObject = [] { return APIError::decoding(u"loadProposal reply was not an object"_s); };
    const auto noDeltas = [] { return APIError::decoding(u"proposal had no deltas array"_s); };
    try {
        JsonReader reply(body, Mark::Kept);
        reply.beginDocument();
        const std::optional<QByteArrayView> resultBytes = reply.takeMemberBytes("result");
        reply.endDocument();
        if (!resultBytes)
            throw notAnObject();
        const QByteArrayView result = *resultBytes;
        // A null "result" is an answer, while a missing one has already thrown above.
        if (result == "null")
            return std::nullopt;
        if (!result.startsWith('{'))
            throw noDeltas();
        JsonReader in(result, Mark::Kept);
        in.beginDocument();
        constexpr QByteArrayView keys[] = {"deltas", "created_at", "agent", "summary"};
        std::optional<QByteArrayView> members[std::size(keys)];
        in.takeMemberBytes(keys, members);
        const auto &[deltas, createdAt, agent, summary] = members;
        // Missing, null or an object all fail here; an empty array passes.
        if (!deltas || !deltas->startsWith('['))
            throw noDeltas();

        const auto textOf = [](std::optional<QByteArrayView> value) -> std::optional<QString> {
            if (!value)
                return std::nullopt;
            return JsonReader::readLoneString(*value, Mark::Kept);
        };
        Proposal proposal;
        proposal.deltas = linesOf(*deltas);
        // The raw text is stored first and the instant derived from it; without a text, createdAt
        // keeps its initial value.
        if ((proposal.createdAtRaw = textOf(createdAt)))
            proposal.createdAt = WireDate::instant(*proposal.createdAtRaw);
        proposal.agent = textOf(agent);
        proposal.summary = textOf(summary);
        return proposal;
    } catch (const JsonReader::SyntaxError &) {
        // Covers syntax errors from the inner reader too, not just from the outer object.
        throw notAnObject();
    }
}

} // namespace orvella

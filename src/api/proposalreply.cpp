#include "api/proposalreply.h"

#include "api/apierror.h"
#include "model/wiredate.h"
#include "model/wirejson.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

using Mark = JsonReader::LeadingMark;

bool isKey(const JsonReader::RawString &key, QByteArrayView name)
{
    return key.escaped ? key.equals(name) : key.bytes == name;
}

// The members of the object at the reader that `wanted` names, each as the
// bytes of its value; a repeated key counts with its last value, as in Qt's
// document. Nothing when the value is not an object.
template<std::size_t N>
std::optional<std::array<std::optional<QByteArrayView>, N>> membersOf(JsonReader &in,
                                                                      const std::array<QByteArrayView, N> &wanted)
{
    if (in.peek() != JsonReader::Kind::Object) {
        in.skipValue();
        return std::nullopt;
    }
    std::array<std::optional<QByteArrayView>, N> found;
    JsonReader::RawString key;
    for (bool more = in.beginObject(key); more; more = in.nextMember(key)) {
        const auto at = std::find_if(wanted.begin(), wanted.end(), [&](QByteArrayView name) { return isKey(key, name); });
        if (at == wanted.end())
            in.skipValue();
        else
            found[std::size_t(at - wanted.begin())] = in.takeValueBytes();
    }
    return found;
}

std::optional<QString> textOf(std::optional<QByteArrayView> value)
{
    if (!value)
        return std::nullopt;
    // A lone value is no document for the reader: it reads as the one element of an array.
    const QByteArray wrapped = '[' + value->toByteArray() + ']';
    JsonReader in(wrapped, Mark::Kept);
    in.beginDocument();
    in.beginArray();
    if (in.peek() != JsonReader::Kind::String)
        return std::nullopt;
    return in.readString();
}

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
        const auto top = membersOf<1>(reply, {"result"});
        reply.endDocument();
        if (!top || !(*top)[0])
            throw notAnObject();
        const QByteArrayView result = *(*top)[0];
        if (result == "null")
            return std::nullopt;
        if (!result.startsWith('{'))
            throw noDeltas();
        JsonReader in(result, Mark::Kept);
        in.beginDocument();
        const auto members = membersOf<4>(in, {"deltas", "created_at", "agent", "summary"});
        const auto &[deltas, createdAt, agent, summary] = *members;
        if (!deltas || !deltas->startsWith('['))
            throw noDeltas();

        Proposal proposal;
        proposal.deltas = linesOf(*deltas);
        if ((proposal.createdAtRaw = textOf(createdAt)))
            proposal.createdAt = WireDate::instant(*proposal.createdAtRaw);
        proposal.agent = textOf(agent);
        proposal.summary = textOf(summary);
        return proposal;
    } catch (const JsonReader::SyntaxError &) {
        throw notAnObject();
    }
}

} // namespace orvella

// The lines of the agent's pending update: each element of a deltas array is
// read on its own, with its position, as the review reads them.

#include "fuzzcheck.h"
#include "model/proposal.h"

#include <QJsonArray>

using namespace orvella;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QJsonValue json;
    try {
        json = wirejson::parse(fuzz::bytesOf(data, size));
    } catch (const DecodingError &) {
        return 0;
    }
    const QJsonArray lines =
        json.isObject() ? json.toObject().value(QStringLiteral("deltas")).toArray() : json.toArray();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        try {
            const ProposalDelta line = ProposalDelta::decode(lines.at(i), i);
            if (line.position() != i)
                fuzz::broken("a line's id ends in its position");
        } catch (const DecodingError &) {
        }
    }
    return 0;
}

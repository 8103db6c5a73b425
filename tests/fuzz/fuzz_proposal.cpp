// The agent's pending update as the service sends it: the reply
// ({"result": update, "version": n}), the update object alone, or its bare
// deltas array. Each element of the deltas array is read on its own, with
// its position, as the review reads them, and then held to what the review
// relies on:
// - a line's id ends in its position;
// - a line read again from the bytes it keeps reads as it did the first time
//   (the same id and delta, and bytes of the same JSON);
// - an add line's title, which an accepted line sends back, is the title the
//   reply held, character for character; a title the user typed replaces it
//   in both the delta and the kept bytes, and nothing else changes.

#include "fuzzcheck.h"
#include "model/proposal.h"
#include "model/proposalreview.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace orvella;
using namespace Qt::StringLiterals;

namespace {

QJsonArray linesOf(const QJsonValue &json)
{
    QJsonValue update = json;
    if (json.isObject() && json.toObject().contains(u"result"_s))
        update = json.toObject().value(u"result"_s);
    return update.isObject() ? update.toObject().value(u"deltas"_s).toArray() : update.toArray();
}

// The line read again from its kept bytes; a line that read must read again.
ProposalDelta reread(const ProposalDelta &line, qsizetype position)
{
    try {
        return ProposalDelta::decode(wirejson::parse(line.raw), position);
    } catch (const DecodingError &) {
        fuzz::broken("a line read from its kept bytes reads");
    }
}

bool sameJson(const QByteArray &a, const QByteArray &b)
{
    try {
        return wirejson::parse(a) == wirejson::parse(b);
    } catch (const DecodingError &) {
        return false;
    }
}

void checkReadAgain(const ProposalDelta &line, qsizetype position)
{
    const ProposalDelta again = reread(line, position);
    if (again.id != line.id || !(again.wire == line.wire))
        fuzz::broken("a line read from its kept bytes is the line first read");
    if (!sameJson(again.raw, line.raw))
        fuzz::broken("a line read again keeps the same JSON");
}

void checkTitles(const ProposalDelta &line, const QJsonValue &element, qsizetype position)
{
    const auto *add = line.wire.as<WireDelta::Add>();
    if (!add) {
        if (!(ProposalReview::withEditedTitle(line, u"typed"_s) == line))
            fuzz::broken("only an add line takes a typed title");
        return;
    }
    const QJsonValue received = element.toObject().value(u"item"_s).toObject().value(u"title"_s);
    if (!received.isString() || add->item.title != received.toString())
        fuzz::broken("an add line's title is the title received");

    // The title as received, left as it is, changes nothing.
    const ProposalDelta kept = ProposalReview::withEditedTitle(line, add->item.title);
    if (kept.id != line.id || !(kept.wire == line.wire))
        fuzz::broken("keeping the title as received keeps the line");

    // A title the user typed: odd on purpose, so that nothing may tidy it.
    const QString typed = u"  "_s + add->item.title + u" \"\\\u00e9\U0001F600\n"_s;
    const ProposalDelta edited = ProposalReview::withEditedTitle(line, typed);
    const auto *editedAdd = edited.wire.as<WireDelta::Add>();
    if (edited.id != line.id || !editedAdd || editedAdd->item.title != typed)
        fuzz::broken("a typed title is the title sent back");
    WireDelta::Add expected = *add;
    expected.item.title = typed;
    if (!(edited.wire == WireDelta {expected}))
        fuzz::broken("a typed title changes the title alone");
    const ProposalDelta editedAgain = reread(edited, position);
    const auto *againAdd = editedAgain.wire.as<WireDelta::Add>();
    if (!againAdd || againAdd->item.title != typed || !(editedAgain.wire == edited.wire))
        fuzz::broken("a typed title is in the kept bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QJsonValue json;
    try {
        json = wirejson::parse(fuzz::bytesOf(data, size));
    } catch (const DecodingError &) {
        return 0;
    }
    const QJsonArray lines = linesOf(json);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        std::optional<ProposalDelta> line;
        try {
            line = ProposalDelta::decode(lines.at(i), i);
        } catch (const DecodingError &) {
            continue;
        }
        if (line->position() != i)
            fuzz::broken("a line's id ends in its position");
        checkReadAgain(*line, i);
        checkTitles(*line, lines.at(i), i);
    }
    return 0;
}

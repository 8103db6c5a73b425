// The agent's pending update as the service sends it: the reply
// ({"result": update, "version": n}), the update object alone, or its bare
// deltas array. Each element of the deltas array is read on its own, with
// its position, as the review reads them, and then held to what the review
// relies on:
// - a line's id ends in its position;
// - a line read again from the bytes it keeps reads as it did the first time
//   (the same id, delta and bytes);
// - an add line's title, which an accepted line sends back, is the title the
//   reply held, character for character (a U+FEFF that opens it included,
//   which Qt's parser would drop); a title the user typed replaces it in both
//   the delta and the kept bytes, and nothing else changes.

#include "fuzzcheck.h"
#include "model/proposal.h"
#include "model/proposalreview.h"
#include "model/wirejson.h"

#include <QJsonObject>

using namespace orvella;
using namespace Qt::StringLiterals;

namespace {

// The deltas array of the reply, the update or the bare array, as bytes.
std::optional<QByteArrayView> deltasOf(QByteArrayView bytes)
{
    const auto member = [](QByteArrayView object, QByteArrayView name) {
        JsonReader in(object, JsonReader::LeadingMark::Kept);
        in.beginDocument();
        return in.takeMemberBytes(name);
    };
    QByteArrayView update = bytes.trimmed();
    if (update.startsWith('[') || !update.startsWith('{'))
        return update.startsWith('[') ? std::optional(update) : std::nullopt;
    if (const auto result = member(update, "result"); result && result->startsWith('{'))
        update = *result;
    const auto deltas = member(update, "deltas");
    return deltas && deltas->startsWith('[') ? deltas : std::nullopt;
}

// The line read again from its kept bytes; a line that read must read again.
ProposalDelta reread(const ProposalDelta &line, qsizetype position)
{
    try {
        return ProposalDelta::decode(line.raw, position);
    } catch (const DecodingError &) {
        fuzz::broken("a line read from its kept bytes reads");
    }
}

void checkReadAgain(const ProposalDelta &line, qsizetype position)
{
    const ProposalDelta again = reread(line, position);
    if (again.id != line.id || !(again.wire == line.wire))
        fuzz::broken("a line read from its kept bytes is the line first read");
    if (again.raw != line.raw)
        fuzz::broken("a line read again keeps the same bytes");
}

void checkTitles(const ProposalDelta &line, qsizetype position)
{
    const auto *add = line.wire.as<WireDelta::Add>();
    if (!add) {
        if (!(ProposalReview::withEditedTitle(line, u"typed"_s) == line))
            fuzz::broken("only an add line takes a typed title");
        return;
    }
    // Qt's reading of the same bytes, which may only lack an opening U+FEFF.
    const QJsonValue received =
        wirejson::parse(line.raw).toObject().value(u"item"_s).toObject().value(u"title"_s);
    const QString title = add->item.title;
    if (!received.isString() ||
        (title != received.toString() &&
         !(title.startsWith(QChar(0xFEFF)) && QStringView(title).sliced(1) == received.toString())))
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
    const QByteArray bytes = fuzz::bytesOf(data, size);
    try {
        const std::optional<QByteArrayView> deltas = deltasOf(bytes);
        if (!deltas)
            return 0;
        JsonReader in(*deltas, JsonReader::LeadingMark::Kept);
        in.beginDocument();
        qsizetype i = 0;
        for (bool more = in.beginArray(); more; more = in.nextElement(), ++i) {
            std::optional<ProposalDelta> line;
            try {
                line = ProposalDelta::read(in, i);
            } catch (const DecodingError &) {
                continue;
            }
            if (line->position() != i)
                fuzz::broken("a line's id ends in its position");
            checkReadAgain(*line, i);
            checkTitles(*line, i);
        }
    } catch (const JsonReader::SyntaxError &) {
    }
    return 0;
}

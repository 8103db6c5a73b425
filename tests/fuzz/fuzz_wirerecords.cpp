// The strict JSON reader and every record of the list document and the
// service's replies. FUZZ_ROUND_TRIP makes it the round-trip target: each
// record that reads is written back and read again.

#include "api/accountrecords.h"
#include "api/briefingrecords.h"
#include "api/creditrecords.h"
#include "api/peoplerecords.h"
#include "api/sharerecords.h"
#include "fuzzcheck.h"
#include "model/wirecompat.h"
#include "model/wiredocument.h"
#include "model/wirenewitem.h"
#include "model/wirenewrule.h"
#include "model/wireproposal.h"

#ifndef FUZZ_ROUND_TRIP
#define FUZZ_ROUND_TRIP 0
#endif

using namespace orvella;

namespace {

template<bool RoundTrip, typename... Records>
void decodeAll(const QJsonValue &json)
{
    (fuzz::decodeAndRoundTrip<Records, RoundTrip>(json), ...);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    // Stored copies go through the lenient reader of older documents.
    if (const auto document = WireCompat::decodeDocument(bytes); document && FUZZ_ROUND_TRIP) {
        if (!(WireCompat::decodeDocument(encodeRecordBytes(*document)) == document))
            fuzz::broken("a stored document reads back the same");
    }
    QJsonValue json;
    try {
        json = wirejson::parse(bytes);
    } catch (const DecodingError &) {
        return 0;
    }
    // The list document and its parts.
    decodeAll<bool(FUZZ_ROUND_TRIP), WireDocument, WireItem, WireLink, WireSharedMark, WireRule,
              WireRuleMatch, WireRuleCondition, WireRuleParams, WireRuleOrigin, WireSettings, WireRejection,
              WireSuppression, WireDelta, WireProposal, WireNewItem, WireItemPatch, WireNewRule,
              WireRulePatch>(json);
    // The records of the service's other replies; only read, never written
    // (their timestamps keep the text as the service sent it).
    decodeAll<false, Usage, BriefingFinding, BriefingObservation, BriefingBody, Briefing, HandledFinding,
              AISettings, Credits, CreditLot, CreditRun, CreditsSnapshot, Person, OutstandingInvite,
              PeopleProfile, PeopleSnapshot, MintedInvite, RedeemedInvite, InviteLook, IncomingShare,
              ReturnedShare, ShareInbox>(json);
    return 0;
}

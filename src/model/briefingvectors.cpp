/*
 * Four fixed tables pair inputs with the results they must give. Each accessor builds its list on
 * the first call, as a function-local static, and returns a const reference to it from then on.
 * Callers therefore share one copy for the life of the program, and the accessors can be called in
 * any order.
 */
#include "model/briefingvectors.h"

using namespace Qt::StringLiterals;

namespace orvella::BriefingVectors {

// Each expected day is seven calendar days after its today. From 2028-02-25 that gives 2028-03-03,
// because that February has 29 days.
const QList<DayCase> &chase()
{
    // A month end, a year end and the end of February in a leap year among them.
    static const QList<DayCase> cases = {
        {u"2026-08-07"_s, u"2026-08-14"_s}, {u"2026-08-28"_s, u"2026-09-04"_s},
        {u"2026-12-28"_s, u"2027-01-04"_s}, {u"2028-02-25"_s, u"2028-03-03"_s},
        {u"2027-03-11"_s, u"2027-03-18"_s}, {u"2027-11-04"_s, u"2027-11-11"_s},
    };
    return cases;
}

const QList<PersonCase> &person()
{
    // A leading "You → " is dropped and what follows is the person; with nothing after the arrow
    // there is none. Sources that tell of an occasion, blank ones and absent ones give none too.
    static const QList<PersonCase> cases = {
        {u"Greer Ashdown"_s, u"Greer Ashdown"_s},
        {u"You → Greer"_s, u"Greer"_s},
        {u"You → "_s, std::nullopt},
        {u"Tuesday's standup"_s, std::nullopt},
        {u"the Q3 planning meeting"_s, std::nullopt},
        {u"weekly sync"_s, std::nullopt},
        {u"design review"_s, std::nullopt},
        {u"call with the vendor"_s, std::nullopt},
        {u"   "_s, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    return cases;
}

// The sources repeat outcomes of person(): where it finds nobody, the words "with ..." drop out of
// the title. The last case shows that spaces around the item's title are not carried over.
const QList<TitleCase> &escalationTitle()
{
    // clang-format off
    static const QList<TitleCase> cases = {
        {u"Signed contract back from legal"_s, u"Greer Ashdown"_s,
         u"Schedule a call with Greer Ashdown about Signed contract back from legal"_s},
        {u"Signed contract back from legal"_s, u"You → Greer"_s,
         u"Schedule a call with Greer about Signed contract back from legal"_s},
        {u"Signed contract back from legal"_s, u"Tuesday's standup"_s,
         u"Schedule a call about Signed contract back from legal"_s},
        {u"Signed contract back from legal"_s, std::nullopt,
         u"Schedule a call about Signed contract back from legal"_s},
        {u"  Signed contract back from legal  "_s, std::nullopt,
         u"Schedule a call about Signed contract back from legal"_s},
    };
    // clang-format on
    return cases;
}

// The action's wire word differs from the word shown: "drop" reads "Deleted", with the title in
// curly quotes.
const QList<ReceiptCase> &receipts()
{
    static const QList<ReceiptCase> cases = {
        {u"drop"_s, u"Signed contract back from legal"_s, u"Deleted “Signed contract back from legal”"_s},
    };
    return cases;
}

} // namespace orvella::BriefingVectors

// The credits endpoint of the stand-in service: the balance, the grants and
// every run, or the runs of one grant.

#include "standincredits.h"

#include "standinservice.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace orvella::testsupport {

// The starting figures agree with one another: the monthly lot's 50 less 12 used leaves the 38
// included in the balance, and the unused second lot is its extra 10. Nothing recalculates them,
// so a test that changes a lot must change the balance as well. Dates appear with a space or a T,
// with and without milliseconds, and finished_at, period and expires_at are missing from some
// entries.
StandInCredits::StandInCredits()
    : balance {{u"included"_s, 38},
               {u"includedExpiresAt"_s, u"2026-04-01 00:00:00"_s},
               {u"extra"_s, 10},
               {u"creditsPerMonth"_s, 50}}
    , lots {
          QJsonObject {{u"id"_s, u"lot-2026-03"_s},
                       {u"kind"_s, u"monthly"_s},
                       {u"amount"_s, 50},
                       {u"used"_s, 12},
                       {u"remaining"_s, 38},
                       {u"lost"_s, 0},
                       {u"period"_s, u"2026-03"_s},
                       {u"status"_s, u"active"_s},
                       {u"expires_at"_s, u"2026-04-01T00:00:00Z"_s},
                       {u"created_at"_s, u"2026-03-01T00:00:00Z"_s}},
          QJsonObject {{u"id"_s, u"lot-extra-1"_s},
                       {u"kind"_s, u"purchase"_s},
                       {u"amount"_s, 10},
                       {u"used"_s, 0},
                       {u"remaining"_s, 10},
                       {u"lost"_s, 0},
                       {u"status"_s, u"active"_s},
                       {u"created_at"_s, u"2026-02-14 10:30:00"_s}},
      }
    , runs {
          QJsonObject {{u"id"_s, u"run-1"_s},
                       {u"capability"_s, u"briefing"_s},
                       {u"status"_s, u"succeeded"_s},
                       {u"trigger_kind"_s, u"scheduled"_s},
                       {u"started_at"_s, u"2026-03-10T07:00:00.120Z"_s},
                       {u"finished_at"_s, u"2026-03-10T07:00:09Z"_s},
                       {u"lot_id"_s, u"lot-2026-03"_s}},
          QJsonObject {{u"id"_s, u"run-2"_s},
                       {u"capability"_s, u"smart_insert"_s},
                       {u"status"_s, u"failed"_s},
                       {u"trigger_kind"_s, u"on_demand"_s},
                       {u"started_at"_s, u"2026-03-11 12:00:00"_s},
                       {u"lot_id"_s, u"lot-2026-03"_s}},
      }
{
}

void installCreditsEndpoint(StandInService &service)
{
    StandInService *const owner = &service;
    service.route(u"GET"_s, u"api/ai/credits"_s, [owner](const RecordedRequest &request) {
        const StandInCredits &credits = owner->credits();
        const QUrlQuery query(request.query);
        // Presence is noted apart from the value, because a request without lot means every run,
        // while one with a lot that matches no id is an error.
        const bool oneLot = query.hasQueryItem(u"lot"_s);
        const QString lot = query.queryItemValue(u"lot"_s, QUrl::FullyDecoded);
        // Tells an unknown lot from one without runs: lot-extra-1 exists but neither starting run
        // names it, so it gets an empty runs array, not 404.
        if (oneLot && std::none_of(credits.lots.cbegin(), credits.lots.cend(), [&](const QJsonObject &entry) {
                return entry.value(u"id"_s).toString() == lot;
            }))
            return StandInReply::error(404, u"no such lot"_s);

        QJsonArray runs;
        // Each run is a copy, so removing lot_id after the filter has used it leaves the stored
        // run whole for the next request.
        for (QJsonObject run : credits.runs) {
            if (oneLot && run.value(u"lot_id"_s).toString() != lot)
                continue;
            run.remove(u"lot_id"_s);
            runs.append(run);
        }
        // A lot in the query narrows the runs only; the balance and all the grants are sent either
        // way.
        QJsonArray lots;
        for (const QJsonObject &entry : credits.lots)
            lots.append(entry);
        return StandInReply::json(
            QJsonObject {{u"credits"_s, credits.balance}, {u"lots"_s, lots}, {u"runs"_s, runs}});
    });
}

} // namespace orvella::testsupport

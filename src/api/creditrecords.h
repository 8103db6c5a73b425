#pragma once

// The account's AI credits: the balance, the grants (lots) it is made of and
// the runs that spent them. Only shown; the client computes nothing beyond
// the balance's total.

#include "api/replytimestamps.h"
#include "model/saturating.h"
#include "model/wirejson.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace orvella {

// The balance. Its keys are camelCase, unlike the rest of the reply.
struct Credits
{
    qint64 included;
    std::optional<QDateTime> includedExpiresAt {}; // when the included credits reset
    qint64 extra;
    qint64 creditsPerMonth;

    qint64 total() const { return saturatingAdd(included, extra); }

    static constexpr std::string_view wireName = "Credits";
    static constexpr auto fields = std::tuple {
        field<CountNumber>("included", &Credits::included),
        field<BriefingTimestamp>("includedExpiresAt", &Credits::includedExpiresAt),
        field<CountNumber>("extra", &Credits::extra),
        field<CountNumber>("creditsPerMonth", &Credits::creditsPerMonth),
    };
};

// One grant of credits and what is left of it.
struct CreditLot
{
    QString id; // its identity; sent back to ask for its runs
    QString kind;
    qint64 amount;
    qint64 used;
    qint64 remaining;
    qint64 lost; // lapsed without being spent
    std::optional<QString> period {}; // the month it belongs to: year and month number joined by "-"
    QString status;
    std::optional<QDateTime> expiresAt {}; // none: never expires
    QDateTime createdAt;

    // All of it was used and none of it lapsed.
    bool isSpent() const { return remaining == 0 && lost == 0; }

    static constexpr std::string_view wireName = "CreditLot";
    static constexpr auto fields = std::tuple {
        field("id", &CreditLot::id),
        field("kind", &CreditLot::kind),
        field<CountNumber>("amount", &CreditLot::amount),
        field<CountNumber>("used", &CreditLot::used),
        field<CountNumber>("remaining", &CreditLot::remaining),
        field<CountNumber>("lost", &CreditLot::lost),
        field("period", &CreditLot::period),
        field("status", &CreditLot::status),
        field<BriefingTimestamp>("expires_at", &CreditLot::expiresAt),
        field<BriefingTimestamp>("created_at", &CreditLot::createdAt),
    };
};

// One piece of AI work.
struct CreditRun
{
    QString id;
    QString capability;
    QString status;
    QString triggerKind; // "on_demand" or how else it started
    QDateTime startedAt;
    std::optional<QDateTime> finishedAt {}; // none: not finished

    bool succeeded() const { return status == u"succeeded"; }
    bool failed() const { return status == u"failed"; }

    static constexpr std::string_view wireName = "CreditRun";
    static constexpr auto fields = std::tuple {
        field("id", &CreditRun::id),
        field("capability", &CreditRun::capability),
        field("status", &CreditRun::status),
        field("trigger_kind", &CreditRun::triggerKind),
        field<BriefingTimestamp>("started_at", &CreditRun::startedAt),
        field<BriefingTimestamp>("finished_at", &CreditRun::finishedAt),
    };
};

struct CreditsSnapshot
{
    Credits credits;
    QList<CreditLot> lots;
    QList<CreditRun> runs;

    static constexpr std::string_view wireName = "CreditsSnapshot";
    static constexpr auto fields = std::tuple {
        field("credits", &CreditsSnapshot::credits),
        field("lots", &CreditsSnapshot::lots),
        field("runs", &CreditsSnapshot::runs),
    };
};

} // namespace orvella

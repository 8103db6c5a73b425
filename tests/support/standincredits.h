#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace orvella::testsupport {

// The account's AI credits as the stand-in service keeps them, in the
// service's own JSON: the balance (camelCase keys), the grants and the runs.
// A run names the grant it spent from under "lot_id", which the service
// keeps to itself.
struct StandInCredits
{
    StandInCredits();

    QJsonObject balance;
    QList<QJsonObject> lots;
    QList<QJsonObject> runs;
};

} // namespace orvella::testsupport

#pragma once

// Losing the service and finding it again the way a dropped network does:
// the stand-in stops answering, and the store learns of it only from a sync
// of its own; once the stand-in answers again, a sync brings the store back.

#include "patience.h"
#include "storefixture.h"
#include "taskrunner.h"

#include <QTest>

namespace orvella::testsupport {

// Whether the store has come to see itself offline.
[[nodiscard]] inline bool goOffline(StoreFixture &fixture)
{
    fixture.service->setDown(true);
    if (!finish(fixture.store->sync()).succeeded())
        return false;
    return QTest::qWaitFor([&] { return fixture.store->isOffline(); }, patienceMs);
}

// Whether the store has come to see itself online again.
[[nodiscard]] inline bool comeBackOnline(StoreFixture &fixture)
{
    fixture.service->setDown(false);
    if (!finish(fixture.store->sync()).succeeded())
        return false;
    return QTest::qWaitFor([&] { return !fixture.store->isOffline(); }, patienceMs);
}

} // namespace orvella::testsupport

/*
 * Gives the current time in UTC, whatever the local zone.
 */
#include "platform/clock.h"

namespace orvella {

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

} // namespace orvella

#pragma once

#include <QDateTime>

namespace orvella {

// The one source of "now" for everything that stamps or compares times,
// so that tests can hold time still or move it on.
class Clock
{
public:
    virtual ~Clock() = default;
    // The current instant, in UTC.
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
};

} // namespace orvella

#pragma once

#include <QtGlobal>

#include <limits>

namespace orvella {

// The sum of two figures the service sent, held at the ends of the range
// instead of wrapping round: any 64-bit number may arrive.
constexpr qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

} // namespace orvella

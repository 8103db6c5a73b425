#include "kit/marks/markphase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvella {

namespace {

// A remainder in [0, period), also for times before the epoch.
double wrap(double value, double period)
{
    const double r = std::fmod(value, period);
    return r < 0 ? r + period : r;
}

} // namespace

double MarkPhase::phase(double t, double delay)
{
    const double p = wrap(t - delay, cycle) / cycle;
    return p >= 1.0 ? 0.0 : p;
}

MarkPhase::Ring MarkPhase::ring(double p)
{
    if (p < 0.3)
        return {0.45, 0.85};
    if (p < 0.48) {
        const double k = (p - 0.3) / 0.18;
        return {0.45 + 0.55 * k, 0.85 + 0.33 * k};
    }
    if (p < 0.7) {
        const double k = (p - 0.48) / 0.22;
        return {1.0 - 0.35 * k, 1.18 - 0.18 * k};
    }
    return {0.65, 1.0};
}

std::optional<MarkPhase::Stretch> MarkPhase::spokeHighlight(double p)
{
    if (p >= 0.45)
        return std::nullopt;
    const double to = p / 0.45;
    const double from = std::max(0.0, to - 0.35);
    // An empty stretch draws nothing (a round cap would otherwise show a dot).
    if (to <= from)
        return std::nullopt;
    return Stretch {from, to};
}

double MarkPhase::dotScale(double t)
{
    return 1.0 + 0.12 * (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * wrap(t, dotPeriod) / dotPeriod));
}

} // namespace orvella

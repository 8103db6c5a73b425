#pragma once

// The timing of the animated intelligence mark: pure functions of time, so
// every frame is reproducible.

#include <optional>

namespace orvella {

struct MarkPhase
{
    // Each spoke fires once in this many seconds; the centre dot breathes once in dotPeriod.
    static constexpr double cycle = 2.8;
    static constexpr double dotPeriod = 3.2;

    struct Stretch
    {
        double from; // fractions of the spoke, measured from the centre
        double to;
    };

    struct Ring
    {
        double opacity;
        double scale;
    };

    // The node's place in its cycle, in [0, 1); `t` in seconds, `delay` the node's start delay.
    static double phase(double t, double delay);
    // At rest until 0.3, brightening and swelling to a peak at 0.48, settling by 0.7.
    static Ring ring(double p);
    // The lit stretch of the spoke, while the pulse runs out to the node; none after.
    static std::optional<Stretch> spokeHighlight(double p);
    // Swells from 1 to 1.12 and back once per dotPeriod.
    static double dotScale(double t);
};

} // namespace orvella

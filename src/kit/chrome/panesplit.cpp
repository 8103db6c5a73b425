/*
 * Bounds the pane's share first, then applies the list's floor and last the pane's, so the pane's
 * floor wins.
 */
#include "kit/chrome/panesplit.h"

#include <algorithm>
#include <cmath>

namespace orvella::PaneSplit {

double clamp(double fraction)
{
    // NaN fails every comparison, so std::max and std::min would pass it through.
    if (std::isnan(fraction))
        return minFraction;
    return std::min(std::max(fraction, minFraction), maxFraction);
}

double paneWidth(double total, double fraction, double listFloor, double paneFloor)
{
    double width = total * clamp(fraction);
    if (width >= total - listFloor)
        width = total - listFloor;
    // With total 500, fraction 0.7 and floors 300 and 250, the width goes 350, 200, then 250.
    return paneFloor > width ? paneFloor : width;
}

} // namespace orvella::PaneSplit

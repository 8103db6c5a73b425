#pragma once

// The user-adjustable split between the list and the side pane: the bounds of
// the share of the width the pane may take, and the pane's width.

namespace orvella::PaneSplit {

inline constexpr double minFraction = 0.3;
inline constexpr double maxFraction = 0.7;

// The fraction within the bounds; one that is not a number becomes the minimum.
double clamp(double fraction);

// The side pane's width out of `total`, the width list and pane share. The
// list keeps `listFloor` where it can, but the pane always gets at least
// `paneFloor`, even when the window is too narrow for both.
double paneWidth(double total, double fraction, double listFloor, double paneFloor);

} // namespace orvella::PaneSplit

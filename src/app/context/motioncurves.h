#pragma once

// The timing curves the main window moves by, shared by its pane and overlays.

#include <QEasingCurve>

#include <chrono>

namespace orvella::MotionCurves {

// Slow at both ends: the detail column opening and closing.
QEasingCurve easeInOut();
// Quick start, gentle stop: badges and the undo toast coming and going.
QEasingCurve easeOut();

inline constexpr std::chrono::milliseconds paneDuration {300};
inline constexpr std::chrono::milliseconds overlayDuration {200};

} // namespace orvella::MotionCurves

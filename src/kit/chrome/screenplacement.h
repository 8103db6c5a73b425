#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace orvella {

// Where a popup of `size` opens for an anchor at `anchor` (global
// coordinates) on a screen whose usable area is `area`: below the anchor,
// `gap` apart, or above it where the room below is too short; then moved
// sideways and up or down as little as keeps it whole on that area.
QPoint popupPosition(const QRect &anchor, QSize size, const QRect &area, int gap = 4);

// `frame` (a window's outer rectangle) moved as little as keeps it on `area`;
// a window larger than the area keeps its top left corner on it.
QRect keptOnArea(const QRect &frame, const QRect &area);

// The usable area of the screen that shows `widget` (or the primary screen).
QRect screenAreaOf(const QWidget &widget);

// Shows `popup` at its size by `anchor` as popupPosition places it, on the
// part of the screen the anchor's window covers where the popup fits there.
void placePopup(QWidget &popup, const QWidget &anchor, int gap = 4);

} // namespace orvella

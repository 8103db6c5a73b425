#pragma once

class QWidget;

namespace orvella {

// Marks `widget` as pure decoration: screen readers and other assistive
// technology pass over it.
void hideFromAccessibility(QWidget *widget);

} // namespace orvella

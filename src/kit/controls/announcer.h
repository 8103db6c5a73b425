#pragma once

class QWidget;

namespace orvella {

// Marks `widget` as a passing notice for assistive technology: a
// notification named by its accessible name.
void markAsAnnouncer(QWidget *widget);

// Has screen readers speak what `announcer` (marked above) says now, as it
// appears or its words change; a notice that comes and goes by itself would
// otherwise pass unheard.
void announce(QWidget *announcer);

} // namespace orvella

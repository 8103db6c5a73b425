#pragma once

class QWidget;

namespace orvella {

// Has screen readers hear what `field` (a text or date field the keyboard
// is in) holds now, once, as a notice: for content the program puts back
// in place of the user's (an edit dropped by Escape), which a reader on this
// desktop passes over as no doing of the user's. An empty field says nothing.
void sayWhatTheFieldHolds(QWidget *field);

} // namespace orvella

#pragma once

namespace orvella {

// Has screen readers read every one-line text field of the application (and
// every spin box's, a date field's) whole, to its last letter: Qt's reading of a line field gives a reader nothing
// to go on for where the field's text runs (no formatting, no run), and a
// reader on this desktop then speaks each line one letter short ("parkin"
// for "parking"). Fields read as Qt reads them otherwise. Once, before any
// window is built; fields a reader has asked about before keep Qt's reading.
void readLineFieldsWhole();

} // namespace orvella

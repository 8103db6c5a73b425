#pragma once

class QWidget;

namespace orvella {

class SegmentedControl;

// Lets assistive technology see a segmented control as what it is: a list of
// page tabs (a pane's tabs) or a group of radio buttons (a form's choice),
// each choice named, the chosen one checked and selected, and a press on a
// choice from the reader choosing it.
void exposeSegments(SegmentedControl *control);

// Tells assistive technology that the choice moved from `previous` to
// `current`; the chosen segment takes the reader's focus when the control
// has the keyboard.
void reportSegmentChange(SegmentedControl *control, int previous, int current);

// The chosen segment takes the reader's focus, as the control takes the keyboard.
void reportSegmentFocus(SegmentedControl *control);

} // namespace orvella

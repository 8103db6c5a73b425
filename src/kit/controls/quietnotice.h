#pragma once

class QString;
class QWidget;

namespace orvella {

// Has screen readers speak `text` once, as a notice of the window `near` is
// in, once a turn of the event loop has told them nothing else, and a
// moment after: said amid a flood of changes (both windows rebuilt as the
// account signs out), a reader thins it out with the flood.
void announceOnceQuiet(QWidget *near, const QString &text);

} // namespace orvella

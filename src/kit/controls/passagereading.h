#pragma once

class QString;
class QWidget;

namespace orvella {

// Lets assistive technology read `passage`, a stretch of text shown in
// pieces (a heading over its paragraph, a button's title beside what it
// does), as one text, `reading`, with nothing under it read on its own. A
// reader entering a pane reads the texts in it one by one and leaves out
// what is not a text (a title painted in a capsule) and a text of a word or
// two, which it takes for some control's label: read apart, such pieces
// go unheard.
void exposeAsPassage(QWidget *passage, const QString &reading);

// Lets assistive technology pass over `widget` and everything under it:
// its words are read within a passage after it.
void exposeAsReadWithNext(QWidget *widget);

} // namespace orvella

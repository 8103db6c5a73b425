#pragma once

class QAbstractItemView;

namespace orvella {

// Tells assistive technology, after Qt has told of the list itself, that the
// list's current row has the keyboard. Qt tells the list last as it takes the
// keyboard, and a reader stays there: on "List with N items", never on the
// row the arrows will move from.
void tellCurrentRowOnceFocused(QAbstractItemView *view);

} // namespace orvella

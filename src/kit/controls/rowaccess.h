#pragma once

#include <QList>
#include <QString>

#include <functional>

class QAbstractItemView;
class QModelIndex;

namespace orvella {

// One thing a painted row offers by a button drawn on it: its name as the
// button reads, and what pressing it does.
struct RowAction
{
    QString name;
    std::function<void()> press;
};

// The actions a row offers now; none where its buttons are not drawn or
// take no press.
using RowActionsOf = std::function<QList<RowAction>(const QModelIndex &row)>;

// Lets assistive technology see the rows of `view` (a short list) as the
// items of a list that offer what `actionsOf` gives as their actions, so a
// screen reader can press the buttons a delegate paints. Each row reads by
// its accessible text, else its display text; it is checkable where the
// model gives it a check state; it is focused while current in the view
// that has the keyboard. A change of a row in the model (a press, a key, a
// click) tells the reader the row's name and state afresh, so what it did
// is said. Call it as the view is made.
void exposeRowActions(QAbstractItemView *view, RowActionsOf actionsOf);

} // namespace orvella

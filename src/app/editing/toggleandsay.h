#pragma once

#include "model/item.h"

#include <QCoroTask>

class QWidget;

namespace orvella {

class Store;

// Marks `item` done, or open again, and has a screen reader say how the
// task now stands ("Buy milk, done") as a notice of `near`'s window: the
// row and the button change without a word of their own.
QCoro::Task<> toggleAndSay(QWidget *near, Store &store, Item item);

} // namespace orvella

#pragma once

// Lists shaped like the ones people keep: titles of a few words, notes of a few
// lines on most items, links, people and occasions, due days around today,
// tasks shared with others, rules, rejections and suppressions. Made from a
// fixed seed, so every run measures the same document.

#include "model/wiredocument.h"
#include "store/pendingop.h"

#include <QDate>
#include <QList>

namespace orvella::bench {

struct DocumentShape
{
    int items = 1000;
    int rules = 50;
    int rejections = 2000;
    int suppressions = 2000;
};

// The day the generated due days are spread around.
QDate generatedToday();

WireDocument generateDocument(const DocumentShape &shape, unsigned seed = 20260314);

// `count` queued edits of every kind, naming items spread over the document.
QList<PendingOp> generateEdits(const WireDocument &document, int count, unsigned seed = 7);

} // namespace orvella::bench

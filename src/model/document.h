#pragma once

// The whole list as the client holds it.

#include "model/item.h"
#include "model/itemlist.h"
#include "model/rule.h"
#include "model/wirebaseline.h"
#include "model/wiredocument.h"

#include <QList>
#include <QString>

namespace orvella {

struct Settings
{
    // Done items are hidden from the list.
    bool hideDone = false;

    friend bool operator==(const Settings &, const Settings &) = default;
};

size_t qHash(const Settings &settings, size_t seed);

struct Document
{
    // Every live item, in the service's order.
    ItemList items;
    QList<Rule> rules;
    QList<QString> focus;
    Settings settings;

    // Never fails: deleted items and items whose creation time does not read
    // are left out; the rest keep their order.
    static Document fromWire(const WireDocument &wire);
    static Document fromWire(const WireBaseline &wire);

    friend bool operator==(const Document &, const Document &) = default;
};

size_t qHash(const Document &document, size_t seed);

} // namespace orvella

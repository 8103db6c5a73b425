/*
 * Turns the service's decoded records into the client's Document and hashes the result. Both
 * readings take rules, focus and settings from withoutItems and differ only in the items: one
 * converts them here, the other takes a list already made.
 */
#include "model/document.h"

#include "model/valuehash.h"

namespace orvella {

size_t qHash(const Settings &settings, size_t seed)
{
    return hashAll(seed, settings.hideDone);
}

namespace {

// Everything but the items, which each reading makes on its own.
template<typename Wire>
Document withoutItems(const Wire &wire)
{
    Document document;
    document.rules.reserve(wire.rules.size());
    for (const WireRule &wireRule : wire.rules)
        document.rules.append(Rule::fromWire(wireRule));
    document.focus = wire.focus;
    document.settings.hideDone = wire.settings.hide_done;
    return document;
}

} // namespace

Document Document::fromWire(const WireDocument &wire)
{
    Document document = withoutItems(wire);
    // An upper bound, as items that give nothing are skipped below.
    document.items.reserve(wire.items.size());
    for (const WireItem &wireItem : wire.items) {
        if (std::optional<Item> item = Item::fromWire(wireItem))
            document.items.append(std::move(*item));
    }
    return document;
}

Document Document::fromWire(const WireBaseline &wire)
{
    Document document = withoutItems(wire);
    // Made while the list was read.
    document.items = wire.items.items;
    return document;
}

size_t qHash(const Document &document, size_t seed)
{
    // Covers the same four fields as the defaulted operator==, so equal documents hash alike. A
    // field kept out of the comparison must stay out of here too.
    return hashAll(seed, document.items, document.rules, document.focus, document.settings);
}

} // namespace orvella

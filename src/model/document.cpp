#include "model/document.h"

#include "model/valuehash.h"

namespace orvella {

size_t qHash(const Settings &settings, size_t seed)
{
    return hashAll(seed, settings.hideDone);
}

namespace {

template<typename Wire>
Document converted(const Wire &wire)
{
    Document document;
    document.items.reserve(wire.items.size());
    for (const WireItem &wireItem : wire.items) {
        if (std::optional<Item> item = Item::fromWire(wireItem))
            document.items.append(std::move(*item));
    }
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
    return converted(wire);
}

Document Document::fromWire(const WireBaseline &wire)
{
    return converted(wire);
}

size_t qHash(const Document &document, size_t seed)
{
    return hashAll(seed, document.items, document.rules, document.focus, document.settings);
}

} // namespace orvella

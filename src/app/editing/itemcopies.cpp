#include "app/editing/itemcopies.h"

#include "model/graphemes.h"
#include "model/weburl.h"
#include "model/whitespace.h"

namespace orvella {

namespace {

std::optional<QString> noneWhenEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

} // namespace

ItemCopies ItemCopies::of(const Item &item, int titleMax)
{
    return ItemCopies {
        .title = Graphemes::leading(item.title, titleMax),
        .note = item.note.value_or(QString()),
        .source = item.source.value_or(QString()),
        .due = item.due,
        .priority = item.priority,
        .links = item.links,
    };
}

bool ItemCopies::differsFrom(const Item &item) const
{
    return title != item.title || note != item.note.value_or(QString()) ||
        source != item.source.value_or(QString()) || due != item.due || priority != item.priority ||
        links != item.links;
}

bool ItemCopies::canSave() const
{
    return !Whitespace::trimmedWithLineBreaks(title).isEmpty();
}

std::optional<ItemChanges> ItemCopies::changes() const
{
    if (!canSave())
        return std::nullopt;
    return ItemChanges {
        .title = Whitespace::trimmedWithLineBreaks(title),
        .note = noneWhenEmpty(note),
        .source = noneWhenEmpty(source),
        .due = due,
        .priority = priority,
        .links = links,
    };
}

std::optional<ItemLink> parsedNewLink(const QString &label, const QString &address)
{
    const QString name = Whitespace::trimmedHorizontally(label);
    const QString text = Whitespace::trimmedHorizontally(address);
    if (name.isEmpty() || text.isEmpty())
        return std::nullopt;
    const std::optional<QUrl> url = webUrl(text);
    // "https://" parses, but leads nowhere.
    if (!url || url->host().isEmpty())
        return std::nullopt;
    return ItemLink {name, *url};
}

} // namespace orvella

/*
 * Makes the client's items from the service's records and answers the questions about them that
 * depend on the day. fromWire passes the required fields to the constructor and then sets the
 * optional ones. Callers hand in today, so no method here reads the clock.
 */
#include "model/item.h"

#include "model/duelabel.h"
#include "model/shortdateformat.h"
#include "model/weburl.h"
#include "model/wiredate.h"

namespace orvella {

ItemLink::ItemLink(QString label_, const QUrl &url)
    : label(std::move(label_))
    , address(url.toString(QUrl::FullyEncoded))
{
}

ItemLink ItemLink::withAddress(QString label, QString address)
{
    // Stores the text without parsing it, which is why the caller must supply it already encoded.
    ItemLink link;
    link.label = std::move(label);
    link.address = std::move(address);
    return link;
}

size_t qHash(const ItemLink &link, size_t seed)
{
    return hashAll(seed, link.label, link.address);
}

Item::Item(QString id, QString title_, Priority priority_, QList<ItemLink> links_, Section section_,
           Channel channel_, ItemStatus status_, Origin origin_, QDateTime createdAt)
    : title(std::move(title_))
    , links(std::move(links_))
    , priority(priority_)
    , section(section_)
    , channel(channel_)
    , status(status_)
    , origin(origin_)
    , m_id(std::move(id))
    , m_createdAt(std::move(createdAt))
{
}

std::optional<Item> Item::fromWire(const WireItem &wire)
{
    // Checked first, so a deleted item costs no date or link work.
    if (wire.deleted_at)
        return std::nullopt;
    const std::optional<QDateTime> createdAt = WireDate::instant(wire.created_at);
    if (!createdAt)
        return std::nullopt;

    QList<ItemLink> links;
    links.reserve(wire.links.size());
    for (const WireLink &link : wire.links) {
        // A link whose address webAddress turns down is left out, while the item and its other
        // links stay in order.
        if (std::optional<QString> address = webAddress(link.url))
            links.append(ItemLink::withAddress(link.label, std::move(*address)));
    }

    Item item(wire.id, wire.title, wire.priority, std::move(links), wire.section, wire.channel, wire.status,
              wire.origin, *createdAt);
    item.note = wire.note;
    item.source = wire.source;
    if (wire.due)
        item.due = WireDate::parseDay(*wire.due);
    // An item sent without the flag counts as not flagged.
    item.flagged = wire.flagged.value_or(false);
    item.shared = wire.shared;
    if (wire.completed_at)
        item.completedAt = WireDate::instant(*wire.completed_at);
    return item;
}

int Item::priorityRank() const
{
    switch (priority) {
    case Priority::High:
        return 0;
    case Priority::Medium:
        return 1;
    case Priority::Low:
        break;
    }
    // Low shares this return with any value outside the three cases, which therefore sorts last.
    return 2;
}

bool Item::isOverdue(QDate today) const
{
    // An item due today is not overdue yet, and a done one never is.
    return status == ItemStatus::Open && due && *due < today;
}

bool Item::isToday(QDate today) const
{
    // Includes overdue days: a done item due yesterday counts here, though isOverdue says no.
    return due && *due <= today;
}

std::optional<QString> Item::dueLabel(QDate today, const ShortDateFormat &shortDate) const
{
    if (!due)
        return std::nullopt;
    return DueLabel::text(*due, today, shortDate);
}

std::optional<QString> Item::dueLabel(QDate today, const QLocale &locale) const
{
    if (!due)
        return std::nullopt;
    return DueLabel::text(*due, today, locale);
}

size_t qHash(const Item &item, size_t seed)
{
    // Takes in each field the defaulted operator== compares, the private id and creation time
    // through their accessors. A new field that takes part in equality belongs here as well.
    return hashAll(seed, item.id(), item.title, item.note, item.priority, item.links, item.section,
                   item.channel, item.source, item.due, item.status, item.origin, item.flagged, item.shared,
                   item.createdAt(), item.completedAt);
}

} // namespace orvella

#pragma once

// What the item editor holds while the user edits: its own copies of an
// item's editable fields, how they compare with the item the store holds now,
// and what Save sends. Nothing here reaches the store by itself.

#include "model/item.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace orvella {

// How long the editor lets each field grow, in characters as the user sees them.
struct ItemEditLimits
{
    int titleMax = 200;
    int sourceMax = 200;
    int maxLinks = 3;

    static constexpr int note = 2000;
    static constexpr int linkLabel = 80;
    static constexpr int linkAddress = 1000;
};

// The values Save hands to the store.
struct ItemChanges
{
    QString title;
    std::optional<QString> note;
    std::optional<QString> source;
    std::optional<QDate> due;
    Priority priority = Priority::Medium;
    QList<ItemLink> links;

    friend bool operator==(const ItemChanges &, const ItemChanges &) = default;
};

struct ItemCopies
{
    QString title;
    QString note;
    QString source;
    std::optional<QDate> due;
    Priority priority = Priority::Medium;
    QList<ItemLink> links;

    // The copies of a freshly shown item. The title is cut to `titleMax`, as
    // an over-long title would be the moment it reached the field; the note
    // and the source are kept whole: their limits bound what the user types.
    static ItemCopies of(const Item &item, int titleMax);

    // True when any copy differs from the item as given.
    bool differsFrom(const Item &item) const;

    // Save is offered only while something would be left of the title once
    // white space and line breaks are trimmed: a title of only line breaks
    // would otherwise be sent empty.
    bool canSave() const;
    // What Save sends: the trimmed title, the note and the source as typed
    // (none when empty), the day, the priority and the links; nothing when
    // Save may not run.
    std::optional<ItemChanges> changes() const;

    friend bool operator==(const ItemCopies &, const ItemCopies &) = default;
};

// The link the add-link row would add: the label and the address trimmed of
// spaces and tabs, both non-empty, the address an http or https URL with a
// host. Nothing otherwise.
std::optional<ItemLink> parsedNewLink(const QString &label, const QString &address);

} // namespace orvella

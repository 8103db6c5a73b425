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

    // How much of a note or a source kept longer than that a field is given:
    // what one can read there, while a text of megabytes is never laid out.
    static constexpr int shownMultiple = 4;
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

struct ItemCopies;

// Which of the editor's fields the user has edited since it last took its
// copies afresh from the item. A field equal to the store's copy may still be
// the user's: the store shows a save at once and takes it back when refused.
struct EditedFields
{
    bool title = false;
    bool note = false;
    bool source = false;
    bool due = false;
    bool priority = false;
    bool links = false;

    // Forgets the fields that still hold what `sent` held: a save of them
    // stands, and they start again from the item as it now is.
    void forgetSaved(const ItemCopies &now, const ItemCopies &sent);

    friend bool operator==(const EditedFields &, const EditedFields &) = default;
};

struct ItemCopies
{
    // The item's whole text behind a field that was given only its start, or
    // its text made fit to show (one line, without control characters).
    // While the field still holds that start the user has not touched it,
    // and it stands for the whole text: nothing the user left alone is cut.
    struct Kept
    {
        QString start;
        QString whole;

        friend bool operator==(const Kept &a, const Kept &b);
    };

    // What the fields hold.
    QString title;
    QString note;
    QString source;
    std::optional<QDate> due;
    Priority priority = Priority::Medium;
    QList<ItemLink> links;

    std::optional<Kept> keptTitle;
    std::optional<Kept> keptNote;
    std::optional<Kept> keptSource;

    // The copies of a freshly shown item. Each field is given at most the
    // start of its text (the title `limits.titleMax` characters, the note and
    // the source `shownMultiple` times their limits), read from that start
    // alone; the limits bound what the user types.
    static ItemCopies of(const Item &item, const ItemEditLimits &limits);

    // What each field stands for: the item's whole text while the field holds
    // the start it was given, else what the field holds.
    QString wholeTitle() const;
    QString wholeNote() const;
    QString wholeSource() const;

    // The copies once the item has changed under the editor to `latest` (as
    // `of` gives it), as when another device edits it or the store takes a
    // refused save back: a field the user has not edited takes the latest
    // value, a field the user edited keeps the user's text.
    ItemCopies following(const EditedFields &edited, const ItemCopies &latest) const;

    // True when any copy differs from the item as given.
    bool differsFrom(const Item &item) const;

    // Save is offered only while something would be left of the title once
    // white space and line breaks are trimmed: a title of only line breaks
    // would otherwise be sent empty.
    bool canSave() const;
    // What Save sends: the trimmed title, the note and the source as typed
    // (none when empty), each field left alone as the item holds it, the day,
    // the priority and the links; nothing when Save may not run.
    std::optional<ItemChanges> changes() const;

    friend bool operator==(const ItemCopies &, const ItemCopies &) = default;
};

// The link the add-link row would add: the label and the address trimmed of
// spaces and tabs, both non-empty, the address an http or https URL with a
// host. Nothing otherwise.
std::optional<ItemLink> parsedNewLink(const QString &label, const QString &address);

} // namespace orvella

/*
 * Gives the editor its own copies of an item's fields and works out what a save would send. of()
 * may hand a field only a cleaned start of a long text and keeps the whole beside it; while the
 * field still equals that start, comparing and saving use the whole. When the item changes
 * underneath, following() merges the new copies by the edited flags, and forgetSaved() clears
 * flags once a save stands.
 */
#include "app/editing/itemcopies.h"

#include "model/graphemes.h"
#include "model/optionaltext.h"
#include "model/servicetext.h"
#include "model/weburl.h"
#include "model/whitespace.h"

namespace orvella {

namespace {

// Equal texts; the same characters shared, as an untouched field's text is
// with the item's, are not read at all.
bool sameText(const QString &a, const QString &b)
{
    // Sizes are compared first because that costs nothing, then the shared buffer. A null and an
    // empty text count as equal, so a missing note matches an empty field.
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

// What a field is given of `text`, made fit to show, and the whole text when
// that is not all of it.
QString shownStart(const QString &text, qsizetype limit, QString (*clean)(const QString &),
                   std::optional<ItemCopies::Kept> &kept)
{
    // Cut first and cleaned second, so only the start of a huge text is ever processed. With a
    // limit of 200, a title of 250 characters shows 200 and keeps all 250.
    QString start = clean(Graphemes::leading(text, limit));
    if (!sameText(start, text))
        kept = ItemCopies::Kept {start, text};
    return start;
}

// Goes by the text alone: a user who types and then restores the exact start gets the whole text
// back.
QString standsFor(const QString &shown, const std::optional<ItemCopies::Kept> &kept)
{
    return kept && shown == kept->start ? kept->whole : shown;
}

} // namespace

bool operator==(const ItemCopies::Kept &a, const ItemCopies::Kept &b)
{
    return a.start == b.start && sameText(a.whole, b.whole);
}

ItemCopies ItemCopies::of(const Item &item, const ItemEditLimits &limits)
{
    ItemCopies copies;
    copies.due = item.due;
    copies.priority = item.priority;
    copies.links = item.links;
    // The title and the source are one line; the note keeps its lines.
    copies.title = shownStart(item.title, limits.titleMax, &ServiceText::oneLine, copies.keptTitle);
    // The limit here is 2000 times 4, so up to 8000 characters of a note reach the field.
    copies.note = shownStart(item.note.value_or(QString()), qsizetype(ItemEditLimits::note) * limits.shownMultiple,
                             &ServiceText::severalLines, copies.keptNote);
    copies.source =
        shownStart(item.source.value_or(QString()), qsizetype(limits.sourceMax) * limits.shownMultiple,
                   &ServiceText::oneLine, copies.keptSource);
    return copies;
}

QString ItemCopies::wholeTitle() const
{
    return standsFor(title, keptTitle);
}

QString ItemCopies::wholeNote() const
{
    return standsFor(note, keptNote);
}

QString ItemCopies::wholeSource() const
{
    return standsFor(source, keptSource);
}

ItemCopies ItemCopies::following(const EditedFields &edited, const ItemCopies &latest) const
{
    ItemCopies next = *this;
    // A text field and the whole text behind its start go together.
    const auto followText = [&](bool touched, QString ItemCopies::*shown, std::optional<Kept> ItemCopies::*kept) {
        // Taking over only one of the two would pair a field with another version's whole text,
        // and a save could then send the outdated one.
        if (!touched) {
            next.*shown = latest.*shown;
            next.*kept = latest.*kept;
        }
    };
    followText(edited.title, &ItemCopies::title, &ItemCopies::keptTitle);
    followText(edited.note, &ItemCopies::note, &ItemCopies::keptNote);
    followText(edited.source, &ItemCopies::source, &ItemCopies::keptSource);
    if (!edited.due)
        next.due = latest.due;
    if (!edited.priority)
        next.priority = latest.priority;
    if (!edited.links)
        next.links = latest.links;
    return next;
}

// Flags are only ever cleared here. If the title was sent as "Milk" and now reads "Milk and eggs",
// it stays edited, while a note unchanged since sending is forgotten.
void EditedFields::forgetSaved(const ItemCopies &now, const ItemCopies &sent)
{
    title = title && !sameText(now.title, sent.title);
    note = note && !sameText(now.note, sent.note);
    source = source && !sameText(now.source, sent.source);
    due = due && now.due != sent.due;
    priority = priority && now.priority != sent.priority;
    links = links && now.links != sent.links;
}

bool ItemCopies::differsFrom(const Item &item) const
{
    return !sameText(wholeTitle(), item.title) || !sameText(wholeNote(), item.note.value_or(QString())) ||
        !sameText(wholeSource(), item.source.value_or(QString())) || due != item.due ||
        priority != item.priority || links != item.links;
}

bool ItemCopies::canSave() const
{
    return !Whitespace::trimmedWithLineBreaks(title).isEmpty();
}

std::optional<ItemChanges> ItemCopies::changes() const
{
    if (!canSave())
        return std::nullopt;
    // An untouched title with a kept whole goes back exactly as the item had it, untrimmed; any
    // other title is trimmed.
    const bool titleLeft = keptTitle && title == keptTitle->start;
    return ItemChanges {
        .title = titleLeft ? keptTitle->whole : Whitespace::trimmedWithLineBreaks(title),
        .note = textOrNothing(wholeNote()),
        .source = textOrNothing(wholeSource()),
        .due = due,
        .priority = priority,
        .links = links,
    };
}

// Each failed check gives the same empty result, so a caller cannot tell a missing label from an
// unusable address.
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

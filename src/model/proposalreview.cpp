/*
 * Turns an agent's update into lines that the user can review and edit. Each delta is first
 * matched against the current document, which sets the target and stale values that the summary
 * and the descriptions then rely on. Listing the changed fields and editing a title work on the
 * line's raw JSON instead, read with the leading mark kept. The arguments stay unchanged
 * throughout: an edited title comes back as a new delta.
 */
#include "model/proposalreview.h"

#include "model/rule.h"
#include "model/jsonreader.h"
#include "model/jsonwriter.h"
#include "model/wirejson.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace orvella::ProposalReview {

namespace {

using Mark = JsonReader::LeadingMark;

// The bytes of `key` in the line's own object; nothing when the line or the
// value is not an object.
std::optional<QByteArrayView> objectMember(QByteArrayView object, QByteArrayView key)
{
    try {
        JsonReader in(object, Mark::Kept);
        in.beginDocument();
        const std::optional<QByteArrayView> value = in.takeMemberBytes(key);
        if (!value || !value->startsWith('{'))
            return std::nullopt;
        // The view points into the bytes of `object`, so it lasts only as long as the caller keeps
        // them unchanged. withEditedTitle() relies on this to compute an offset.
        return value;
    } catch (const JsonReader::SyntaxError &) {
        return std::nullopt;
    }
}

const QString goneItem = u"This item is no longer here"_s;
const QString goneRule = u"That rule is no longer here"_s;

} // namespace

// Keeps the number and order of the deltas, so line i of the result belongs to delta i. Additions,
// new rules and unknown kinds refer to nothing in the list; they get no target and are not stale.
QList<ResolvedDelta> resolve(const Proposal &proposal, const Document &document)
{
    // Indexed once per call, so a long list and a long update stay linear.
    QHash<QString, qsizetype> itemIndex;
    QSet<QString> ruleIds;
    bool indexed = false;
    // Runs on the first lookup, so an update made only of additions never walks the document.
    // QHash::insert() overwrites: for one id at positions 2 and 5, 5 goes in first and 2 replaces
    // it.
    auto index = [&] {
        if (indexed)
            return;
        indexed = true;
        itemIndex.reserve(document.items.size());
        // Backwards, so that of two items with one id the first in the list wins.
        for (qsizetype i = document.items.size() - 1; i >= 0; --i)
            itemIndex.insert(document.items.at(i).id(), i);
        ruleIds.reserve(document.rules.size());
        for (const Rule &rule : document.rules)
            ruleIds.insert(rule.id());
    };
    auto targetOf = [&](const QString &itemId) -> std::optional<Item> {
        index();
        const auto found = itemIndex.constFind(itemId);
        if (found == itemIndex.constEnd())
            return std::nullopt;
        // A copy, so the line keeps the item as it was at this moment even if the document changes
        // later.
        return document.items.at(*found);
    };
    auto ruleIsGone = [&](const QString &ruleId) {
        index();
        return !ruleIds.contains(ruleId);
    };

    QList<ResolvedDelta> resolved;
    resolved.reserve(proposal.deltas.size());
    for (const ProposalDelta &delta : proposal.deltas) {
        ResolvedDelta line {delta};
        const WireDelta::Case &wire = delta.wire.value;
        if (const auto *complete = std::get_if<WireDelta::Complete>(&wire))
            line.target = targetOf(complete->item_id);
        else if (const auto *remove = std::get_if<WireDelta::Remove>(&wire))
            line.target = targetOf(remove->item_id);
        else if (const auto *update = std::get_if<WireDelta::Update>(&wire))
            line.target = targetOf(update->item_id);

        if (std::holds_alternative<WireDelta::Complete>(wire) ||
            std::holds_alternative<WireDelta::Remove>(wire) ||
            std::holds_alternative<WireDelta::Update>(wire)) {
            // For these three kinds a missing target is what makes the line stale; rule lines
            // carry no target and are checked by id alone.
            line.stale = !line.target;
        } else if (const auto *updateRule = std::get_if<WireDelta::UpdateRule>(&wire)) {
            line.stale = ruleIsGone(updateRule->rule_id);
        } else if (const auto *removeRule = std::get_if<WireDelta::RemoveRule>(&wire)) {
            line.stale = ruleIsGone(removeRule->rule_id);
        } else if (const auto *pauseRule = std::get_if<WireDelta::PauseRule>(&wire)) {
            line.stale = ruleIsGone(pauseRule->rule_id);
        }
        resolved.append(std::move(line));
    }
    return resolved;
}

// Counts only lines that can still be applied. Two additions, a stale completion and a paused rule
// give "2 additions and 1 rule".
QString summarise(const QList<ResolvedDelta> &lines)
{
    // The enumerators index both `words` and `counts`, so the words must keep this order and
    // GroupCount must stay last.
    enum Group { Addition, Completion, Change, Removal, RuleGroup, GroupCount };
    static constexpr std::array<const char16_t *, GroupCount> words {u"addition", u"completion", u"change",
                                                                     u"removal", u"rule"};
    std::array<qsizetype, GroupCount> counts {};

    for (const ResolvedDelta &line : lines) {
        if (line.stale || line.unsupported())
            continue;
        const WireDelta::Case &wire = line.wire().value;
        // Unknown kinds were skipped above, so the last branch receives the rule kinds. A new item
        // kind needs a branch of its own, or it would be counted as a rule.
        if (std::holds_alternative<WireDelta::Add>(wire))
            ++counts[Addition];
        else if (std::holds_alternative<WireDelta::Complete>(wire))
            ++counts[Completion];
        else if (std::holds_alternative<WireDelta::Update>(wire))
            ++counts[Change];
        else if (std::holds_alternative<WireDelta::Remove>(wire))
            ++counts[Removal];
        else
            ++counts[RuleGroup];
    }

    QStringList parts;
    for (int group = 0; group < GroupCount; ++group) {
        const qsizetype count = counts.at(group);
        if (count < 1)
            continue;
        // A plain "s" forms the plural of each word in the table; a word with an irregular plural
        // would need more than this.
        parts.append(QString::number(count) + u' ' + QString::fromUtf16(words.at(group)) +
                     (count == 1 ? QString() : u"s"_s));
    }
    // Covers an empty list as well as one whose lines are all stale or unknown.
    if (parts.isEmpty())
        return u"Nothing left to apply"_s;
    if (parts.size() == 1)
        return parts.first();
    // Removing the last part leaves the others for the commas: "1 addition", "2 changes" and "1
    // rule" become "1 addition, 2 changes and 1 rule".
    const QString last = parts.takeLast();
    return parts.join(u", "_s) + u" and "_s + last;
}

// Expects a line from resolve(): item lines are judged by `target`, rule lines by `stale`.
QString describe(const ResolvedDelta &line)
{
    const WireDelta::Case &wire = line.wire().value;
    if (const auto *add = std::get_if<WireDelta::Add>(&wire))
        return add->item.title;
    if (std::holds_alternative<WireDelta::Complete>(wire) || std::holds_alternative<WireDelta::Remove>(wire))
        return line.target ? line.target->title : goneItem;
    if (std::holds_alternative<WireDelta::Update>(wire)) {
        if (!line.target)
            return goneItem;
        // A patch holding "due" and then "title" on an item called Rent reads "Rent — change
        // title, due", in the order of changedFields().
        return line.target->title + u" \u2014 change "_s + changedFields(line.delta).join(u", "_s);
    }
    if (const auto *addRule = std::get_if<WireDelta::AddRule>(&wire))
        return Rule::describe(addRule->rule.action, addRule->rule.match);
    if (std::holds_alternative<WireDelta::UpdateRule>(wire))
        return line.stale ? goneRule : u"Change a rule"_s;
    if (std::holds_alternative<WireDelta::RemoveRule>(wire))
        return line.stale ? goneRule : u"Delete a rule"_s;
    if (std::holds_alternative<WireDelta::PauseRule>(wire))
        return line.stale ? goneRule : u"Pause a rule"_s;
    return u"A newer kind of suggestion \u2014 review it on the website"_s;
}

// Known fields come first in the fixed order of `itemFields`, then the other keys sorted, each
// listed once. A patch with the keys due, zeta, title and due again gives title, due, zeta. Only
// keys are looked at, so a field set to null is listed too.
QList<QString> changedFields(const ProposalDelta &delta)
{
    if (!std::holds_alternative<WireDelta::Update>(delta.wire.value))
        return {};
    const std::optional<QByteArrayView> patch = objectMember(delta.raw, "patch");
    if (!patch)
        return {};

    // The keys as the line's own reading matches them: byte for byte, so a key
    // that only looks like a field's name is not taken for it.
    static constexpr std::array<QLatin1StringView, 8> itemFields {
        "title"_L1, "section"_L1, "channel"_L1, "priority"_L1, "links"_L1, "note"_L1, "source"_L1, "due"_L1};
    std::array<bool, itemFields.size()> present {};
    QSet<QString> others;
    JsonReader in(*patch, Mark::Kept);
    in.beginDocument();
    JsonReader::RawString key;
    for (bool more = in.beginObject(key); more; more = in.nextMember(key)) {
        const auto known = std::find_if(itemFields.begin(), itemFields.end(), [&](QLatin1StringView name) {
            return key.equals(QByteArrayView(name.data(), name.size()));
        });
        if (known != itemFields.end())
            present[std::size_t(known - itemFields.begin())] = true;
        else
            others.insert(JsonReader::text(key, Mark::Kept));
        // After a key the reader stands at its value, which has to be passed before the next
        // member can be read.
        in.skipValue();
    }
    QList<QString> fields;
    for (std::size_t i = 0; i < itemFields.size(); ++i) {
        if (present[i])
            fields.append(itemFields[i]);
    }
    QList<QString> sortedOthers(others.begin(), others.end());
    // QString orders by UTF-16 code unit: plain byte order for ASCII keys.
    std::sort(sortedOthers.begin(), sortedOthers.end());
    return fields + sortedOthers;
}

// Returns the delta unchanged unless it is an addition whose raw JSON has an "item" object with a
// "title" member; a missing title is not added. The id is kept, so the line's position stays the
// same.
ProposalDelta withEditedTitle(const ProposalDelta &delta, const QString &title)
{
    const auto *add = std::get_if<WireDelta::Add>(&delta.wire.value);
    if (!add)
        return delta;
    const std::optional<QByteArrayView> item = objectMember(delta.raw, "item");
    if (!item)
        return delta;
    JsonReader in(*item, Mark::Kept);
    in.beginDocument();
    const std::optional<QByteArrayView> oldTitle = in.takeMemberBytes("title");
    if (!oldTitle)
        return delta;

    // Only the title's bytes change: every other byte of the line stays as the service sent it.
    JsonWriter out;
    // The old value's bytes include its quotes, so the replacement has to be a complete, escaped
    // JSON string.
    out.string(title);
    QByteArray raw = delta.raw;
    // The offset is measured in delta.raw, the buffer `oldTitle` points into, because `raw` may
    // move to a buffer of its own when it is written. In {"item":{"title":"Old"}} the value starts
    // at 17 and takes 5 bytes; putting "Newer" there grows the text from 24 bytes to 26.
    raw.replace(oldTitle->data() - delta.raw.constData(), oldTitle->size(), out.take());

    // The decoded form changes together with the bytes, so describe() shows the same title that
    // the raw line carries.
    WireDelta::Add edited = *add;
    edited.item.title = title;
    return ProposalDelta {delta.id, WireDelta {std::move(edited)}, std::move(raw)};
}

} // namespace orvella::ProposalReview

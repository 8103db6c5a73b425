/*
 * Makes wire and domain values with their fields already filled in. The free functions give single
 * items, conditions and rules, and the builder gathers such parts in one WireDocument, returning
 * itself from each step so that calls chain. Its bytes() and document() are const and read the
 * same stored value, so one builder can give both forms.
 */
#include "builders.h"

#include "model/wiredate.h"

using namespace Qt::StringLiterals;

namespace orvella::testsupport {

WireItem makeWireItem(const QString &id, const QString &title)
{
    // An empty title is replaced, so id "i-0" gives "Item i-0"; a test that needs an empty title
    // sets it on the result.
    return WireItem {
        .id = id,
        .title = title.isEmpty() ? u"Item "_s + id : title,
        .section = Section::Action,
        .channel = Channel::Self,
        .priority = Priority::Medium,
        .links = {},
        .status = ItemStatus::Open,
        .origin = Origin::User,
        .created_at = QString::fromUtf16(defaultCreatedAt),
    };
}

Item makeItem(const QString &id, const QString &title)
{
    // The dereference relies on makeWireItem() producing a value that fromWire() can convert.
    return *Item::fromWire(makeWireItem(id, title));
}

WireRuleCondition makeCondition(RuleField field, RuleOp op, QList<QString> values)
{
    return WireRuleCondition {.field = field, .op = op, .value = std::move(values)};
}

WireRule makeWireRule(const QString &id, RuleAction action, WireRuleMatch match)
{
    return WireRule {
        .id = id,
        .status = RuleStatus::Active,
        .action = action,
        .match = std::move(match),
        .params = {},
        .reason = u"Reason for "_s + id,
        .origin = {.from = RuleOriginKind::Manual, .rejection_ids = {}, .count = 0},
        .created_by = Origin::User,
        .created_at = QString::fromUtf16(defaultCreatedAt),
        .updated_at = QString::fromUtf16(defaultCreatedAt),
        .apply_count = 0,
    };
}

WireDocumentBuilder &WireDocumentBuilder::item(WireItem item)
{
    m_document.items.append(std::move(item));
    return *this;
}

// Appends after the items already there, but numbering starts at 0 on each call, so calling
// items(2) twice repeats "i-0" and "i-1".
WireDocumentBuilder &WireDocumentBuilder::items(int count)
{
    m_document.items.reserve(m_document.items.size() + count);
    for (int i = 0; i < count; ++i)
        m_document.items.append(makeWireItem(u"i-"_s + QString::number(i)));
    return *this;
}

WireDocumentBuilder &WireDocumentBuilder::rule(WireRule rule)
{
    m_document.rules.append(std::move(rule));
    return *this;
}

WireDocumentBuilder &WireDocumentBuilder::focus(QString term)
{
    m_document.focus.append(std::move(term));
    return *this;
}

WireDocumentBuilder &WireDocumentBuilder::hideDone(bool hide)
{
    // Overwrites where the other steps append, so the last call wins.
    m_document.settings.hide_done = hide;
    return *this;
}

QByteArray WireDocumentBuilder::bytes() const
{
    return encodeRecordBytes(m_document);
}

Document WireDocumentBuilder::document() const
{
    return Document::fromWire(m_document);
}

} // namespace orvella::testsupport

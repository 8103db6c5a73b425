#pragma once

// Small, valid values of the model for tests to start from and then change
// the one field a test is about.

#include "model/document.h"
#include "model/item.h"
#include "model/wiredocument.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvella::testsupport {

// The creation time every built item carries unless a test sets another.
inline constexpr char16_t defaultCreatedAt[] = u"2026-03-01T09:00:00Z";

// A live, open item of the user's, in "action", with no optional field set.
WireItem makeWireItem(const QString &id, const QString &title = {});
// The same item as the domain model holds it.
Item makeItem(const QString &id, const QString &title = {});

WireRuleCondition makeCondition(RuleField field, RuleOp op, QList<QString> values);
// An active, hand-made rule of the user's with the given match.
WireRule makeWireRule(const QString &id, RuleAction action = RuleAction::Exclude, WireRuleMatch match = {});

// Builds a list document step by step: items, rules, focus terms, settings.
class WireDocumentBuilder
{
public:
    WireDocumentBuilder &item(WireItem item);
    WireDocumentBuilder &items(int count); // "i-0" ... "i-<count-1>"
    WireDocumentBuilder &rule(WireRule rule);
    WireDocumentBuilder &focus(QString term);
    WireDocumentBuilder &hideDone(bool hide);

    WireDocument wire() const { return m_document; }
    QByteArray bytes() const;
    Document document() const;

private:
    WireDocument m_document {
        .schema_version = 1,
        .items = {},
        .rejections = {},
        .rules = {},
        .suppressions = {},
        .focus = {},
        .settings = {.hide_done = false},
    };
};

// The items' ids, in their order.
template<typename Items>
QStringList ids(const Items &items)
{
    QStringList result;
    for (const Item &item : items)
        result.append(item.id());
    return result;
}

} // namespace orvella::testsupport

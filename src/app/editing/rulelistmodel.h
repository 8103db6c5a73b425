#pragma once

#include "app/editing/keyedlistmodel.h"
#include "model/rule.h"

#include <QList>

namespace orvella {

struct RuleEntry
{
    Rule rule;

    QString key() const { return rule.id(); }
    friend bool operator==(const RuleEntry &, const RuleEntry &) = default;
};

// The store's rules, in its order, for the rules pane's list. Only rows that
// really changed are reported, so the list keeps its scroll position.
class RuleListModel : public KeyedListModel<RuleEntry>
{
    Q_OBJECT

public:
    using KeyedListModel<RuleEntry>::KeyedListModel;

    void setRules(const QList<Rule> &rules);
    const Rule *ruleAt(const QModelIndex &index) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

} // namespace orvella

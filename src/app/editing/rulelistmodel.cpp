#include "app/editing/rulelistmodel.h"

namespace orvella {

void RuleListModel::setRules(const QList<Rule> &rules)
{
    QList<RuleEntry> entries;
    entries.reserve(rules.size());
    for (const Rule &rule : rules)
        entries.append(RuleEntry {rule});
    replaceRows(entries);
}

const Rule *RuleListModel::ruleAt(const QModelIndex &index) const
{
    const RuleEntry *entry = rowAt(index);
    return entry ? &entry->rule : nullptr;
}

QVariant RuleListModel::data(const QModelIndex &index, int role) const
{
    const Rule *rule = ruleAt(index);
    if (!rule)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return rule->sentence;
    return {};
}

} // namespace orvella

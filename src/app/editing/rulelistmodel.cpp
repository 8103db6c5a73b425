#include "app/editing/rulelistmodel.h"

#include "app/editing/ruletexts.h"

#include <QStringList>

using namespace Qt::StringLiterals;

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
    if (role == Qt::DisplayRole)
        return rule->sentence;
    if (role == Qt::AccessibleTextRole) {
        // Everything the card shows besides its sentence, in its order: who
        // made it, why, where from, how often it applied. The reason's own
        // full stop is the one the lines are joined by.
        QString reason = rule->reason.trimmed();
        if (reason.endsWith(u'.'))
            reason.chop(1);
        QStringList spoken {rule->sentence};
        for (const QString &line :
             {RuleTexts::creatorBadge(*rule), reason, RuleTexts::provenance(*rule), RuleTexts::applied(*rule)})
            if (!line.isEmpty())
                spoken << line;
        return spoken.join(u". "_s) + (rule->isPaused() ? u", paused"_s : QString());
    }
    return {};
}

} // namespace orvella

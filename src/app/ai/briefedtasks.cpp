/*
 * Remembers the first state seen of each task in one briefing and compares later states with it. A
 * different briefing id in remember() drops the earlier tasks, and changedSince() answers false
 * for a briefing other than the one kept.
 */
#include "app/ai/briefedtasks.h"

namespace orvella {

BriefedTasks::Premise BriefedTasks::Premise::of(const Item &item)
{
    // The title is not among these, so renaming a task does not count as a change.
    return {item.due, item.status, item.priority, item.section, item.source};
}

void BriefedTasks::remember(const QString &briefingId, const Item &item)
{
    if (briefingId != m_briefingId) {
        m_briefingId = briefingId;
        m_premises.clear();
    }
    if (!m_premises.contains(item.id()))
        m_premises.insert(item.id(), Premise::of(item));
}

QString BriefedTasks::beforeTheChange(const QString &reason)
{
    return QStringLiteral("Before the task changed: ") + reason;
}

bool BriefedTasks::changedSince(const QString &briefingId, const Item &item) const
{
    if (briefingId != m_briefingId)
        return false;
    const auto found = m_premises.constFind(item.id());
    return found != m_premises.cend() && !(*found == Premise::of(item));
}

} // namespace orvella

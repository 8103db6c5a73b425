/*
 * Keeps a table from notification id to tag that holds for one owner of the service at a time.
 * shown() fills it, clicked() and idOf() look things up in it, and closed(), take() and a change
 * of owner remove entries.
 */
#include "platform/notificationclickfilter.h"

namespace orvella {

void NotificationClickFilter::setOwner(const QString &owner)
{
    // Hearing the same owner again must not drop the ids it gave out.
    if (owner == m_owner)
        return;
    m_owner = owner;
    m_tags.clear();
}

void NotificationClickFilter::shown(const QString &tag, uint id, const QString &sender)
{
    if (sender.isEmpty() || id == 0)
        return;
    // Before the first change of hands is seen, the first answer names the owner.
    if (m_owner.isEmpty())
        m_owner = sender;
    if (sender != m_owner)
        return;
    // Keeps one id per tag: if "a" had id 4 and is now answered with 7, 4 goes first and its
    // clicks stop counting.
    take(tag);
    m_tags.insert(id, tag);
}

void NotificationClickFilter::closed(uint id, const QString &sender)
{
    if (!m_owner.isEmpty() && sender == m_owner)
        m_tags.remove(id);
}

std::optional<QString> NotificationClickFilter::clicked(uint id, const QString &key,
                                                        const QString &sender) const
{
    if (m_owner.isEmpty() || sender != m_owner || key != defaultAction)
        return std::nullopt;
    const auto found = m_tags.constFind(id);
    if (found == m_tags.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<uint> NotificationClickFilter::idOf(const QString &tag) const
{
    for (auto it = m_tags.constBegin(); it != m_tags.constEnd(); ++it) {
        if (it.value() == tag)
            return it.key();
    }
    return std::nullopt;
}

std::optional<uint> NotificationClickFilter::take(const QString &tag)
{
    const std::optional<uint> id = idOf(tag);
    if (id)
        m_tags.remove(*id);
    return id;
}

} // namespace orvella

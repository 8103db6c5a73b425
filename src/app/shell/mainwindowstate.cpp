/*
 * Each setter returns early on an equal value and otherwise stores before it emits, so a slot that
 * reads the getter sees the new value.
 */
#include "app/shell/mainwindowstate.h"

namespace orvella {

void MainWindowState::setPaneOpen(bool open)
{
    if (open == m_paneOpen)
        return;
    m_paneOpen = open;
    Q_EMIT paneOpenChanged(open);
}

void MainWindowState::setAiTab(AITab tab)
{
    if (tab == m_aiTab)
        return;
    m_aiTab = tab;
    Q_EMIT aiTabChanged();
}

void MainWindowState::setDeferredStamp(std::optional<QDateTime> stamp)
{
    // Two empty stamps are equal, and set ones compare as moments, whatever their time zones.
    if (stamp == m_deferredStamp)
        return;
    m_deferredStamp = std::move(stamp);
    Q_EMIT deferredStampChanged();
}

void MainWindowState::setLimitReason(std::optional<QString> reason)
{
    if (reason == m_limitReason)
        return;
    m_limitReason = std::move(reason);
    Q_EMIT limitReasonChanged();
}

} // namespace orvella

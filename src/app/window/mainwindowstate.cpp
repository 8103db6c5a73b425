/*
 * Stores a window's view state through setters that compare first, write second and signal last. A
 * slot that reads the getter therefore sees the new value, and a repeated equal value stops at the
 * comparison, which lets two-way connections settle. The quick-add fields share one signal, so its
 * listeners must read the fields to learn what changed.
 */
#include "app/window/mainwindowstate.h"

namespace orvella {

void MainWindowState::setPaneOpen(bool open)
{
    if (open == m_paneOpen)
        return;
    m_paneOpen = open;
    // This signal carries the value, so it can't go through assign(), which takes signals without
    // arguments.
    Q_EMIT paneOpenChanged(open);
}

void MainWindowState::setAiTab(AIPaneTab tab)
{
    if (tab == m_aiTab)
        return;
    m_aiTab = tab;
    Q_EMIT aiTabChanged();
}

void MainWindowState::setDeferredStamp(std::optional<QDateTime> stamp)
{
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

void MainWindowState::setDraftOpen(bool open)
{
    assign(m_draftOpen, open, &MainWindowState::draftOpenChanged);
}

void MainWindowState::askForDraft()
{
    // This is silent when the form is already open, so the signal below goes out regardless.
    setDraftOpen(true);
    Q_EMIT draftAskedFor();
}

void MainWindowState::setEditedItem(std::optional<QString> id)
{
    assign(m_editedItem, std::move(id), &MainWindowState::editedItemChanged);
}

void MainWindowState::setSmartDraft(std::optional<SmartDraft> draft)
{
    assign(m_smartDraft, std::move(draft), &MainWindowState::smartDraftChanged);
}

void MainWindowState::setSmartNotice(std::optional<QString> notice)
{
    assign(m_smartNotice, std::move(notice), &MainWindowState::smartNoticeChanged);
}

void MainWindowState::setSmartBusy(bool busy)
{
    assign(m_smartBusy, busy, &MainWindowState::smartBusyChanged);
}

void MainWindowState::setNewTitle(QString title)
{
    // An empty title set here while the row still holds text makes bindQuickAdd call the row's
    // formAdded().
    assign(m_newTitle, std::move(title), &MainWindowState::quickAddChanged);
}

void MainWindowState::setNewPriority(Priority priority)
{
    assign(m_newPriority, priority, &MainWindowState::quickAddChanged);
}

void MainWindowState::setNewSection(Section section)
{
    assign(m_newSection, section, &MainWindowState::quickAddChanged);
}

void MainWindowState::setNewWho(QString who)
{
    assign(m_newWho, std::move(who), &MainWindowState::quickAddChanged);
}

void MainWindowState::setNewDue(std::optional<QDate> due)
{
    assign(m_newDue, std::move(due), &MainWindowState::quickAddChanged);
}

} // namespace orvella

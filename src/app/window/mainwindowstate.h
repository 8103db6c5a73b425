#pragma once

#include "api/smartinsertrecords.h"
#include "app/ai/aipanetab.h"
#include "app/ai/briefedtasks.h"
#include "model/item.h"

#include <QDate>
#include <QDateTime>
#include <QObject>

#include <optional>

namespace orvella {

// What one main window remembers while it is open and forgets when it
// closes: whether the detail column is open, the AI pane's tab, the agent
// update the user has put off, the limit alert's text, the quick-add row's
// fields, and the new-task form with the Smart Add draft it starts from. It belongs to the
// window, not to the signed-in layout, so signing out and in again keeps it.
// The toolbar, the detail column and the window's reactions share this one
// object; every field notifies only on a real change.
class MainWindowState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool paneOpen() const { return m_paneOpen; }
    AIPaneTab aiTab() const { return m_aiTab; }
    // The latest briefing's tasks as the window first showed them.
    BriefedTasks &briefedTasks() { return m_briefedTasks; }
    // The creation time of the agent update the user put off or finished
    // reviewing; that update no longer opens the AI pane by itself.
    const std::optional<QDateTime> &deferredStamp() const { return m_deferredStamp; }
    // The text of the "That didn't save" alert; none while it is not shown.
    const std::optional<QString> &limitReason() const { return m_limitReason; }

    // The new-task form is open in the detail column (in front of any pane).
    bool draftOpen() const { return m_draftOpen; }
    // What Smart Add made for the form; none opens the blank form.
    const std::optional<SmartDraft> &smartDraft() const { return m_smartDraft; }
    // The line on the form that says how the draft was made.
    const std::optional<QString> &smartNotice() const { return m_smartNotice; }
    // A Smart Add request is running.
    bool smartBusy() const { return m_smartBusy; }
    // The item whose edit the editor holds unsaved: a search or a filter
    // that hides it leaves it selected, with its edit, until it shows again.
    const std::optional<QString> &editedItem() const { return m_editedItem; }

    // The quick-add row as the user left it; the blank form starts from its
    // title and priority.
    const QString &newTitle() const { return m_newTitle; }
    Priority newPriority() const { return m_newPriority; }
    Section newSection() const { return m_newSection; }
    const QString &newWho() const { return m_newWho; }
    const std::optional<QDate> &newDue() const { return m_newDue; }

    void setPaneOpen(bool open);
    void setAiTab(AIPaneTab tab);
    void setDeferredStamp(std::optional<QDateTime> stamp);
    void setLimitReason(std::optional<QString> reason);
    void setDraftOpen(bool open);
    // Opens the new-task form, and has the form take the keyboard also
    // where it is open already.
    void askForDraft();
    void setEditedItem(std::optional<QString> id);
    void setSmartDraft(std::optional<SmartDraft> draft);
    void setSmartNotice(std::optional<QString> notice);
    void setSmartBusy(bool busy);
    void setNewTitle(QString title);
    void setNewPriority(Priority priority);
    void setNewSection(Section section);
    void setNewWho(QString who);
    void setNewDue(std::optional<QDate> due);

Q_SIGNALS:
    void paneOpenChanged(bool open);
    void aiTabChanged();
    void deferredStampChanged();
    void limitReasonChanged();
    void draftOpenChanged();
    void draftAskedFor();
    void editedItemChanged();
    void smartDraftChanged();
    void smartNoticeChanged();
    void smartBusyChanged();
    void quickAddChanged();

private:
    template<typename T, typename U>
    void assign(T &field, U &&value, void (MainWindowState::*changed)())
    {
        if (field == value)
            return;
        field = std::forward<U>(value);
        Q_EMIT(this->*changed)();
    }

    bool m_paneOpen = true;
    AIPaneTab m_aiTab = AIPaneTab::Briefing;
    std::optional<QDateTime> m_deferredStamp;
    std::optional<QString> m_limitReason;
    bool m_draftOpen = false;
    std::optional<SmartDraft> m_smartDraft;
    std::optional<QString> m_smartNotice;
    bool m_smartBusy = false;
    std::optional<QString> m_editedItem;
    QString m_newTitle;
    Priority m_newPriority = Priority::Medium;
    Section m_newSection = Section::Action;
    QString m_newWho;
    std::optional<QDate> m_newDue;
    BriefedTasks m_briefedTasks;
};

} // namespace orvella

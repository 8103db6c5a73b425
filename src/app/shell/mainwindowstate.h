#pragma once

#include <QDateTime>
#include <QObject>

#include <optional>

namespace orvella {

// The AI pane's tabs, in the order the pane shows them.
enum class AITab { Briefing, Updates, Credits, Tune };

// What one main window remembers while it is open and forgets when it
// closes: whether the detail column is open, the AI pane's tab, the agent
// update the user has put off and the limit alert's text. It belongs to the
// window, not to the signed-in layout, so signing out and in again keeps it.
// The toolbar, the detail column and the window's reactions share this one
// object; every field notifies only on a real change.
class MainWindowState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool paneOpen() const { return m_paneOpen; }
    AITab aiTab() const { return m_aiTab; }
    // The creation time of the agent update the user put off or finished
    // reviewing; that update no longer opens the AI pane by itself.
    const std::optional<QDateTime> &deferredStamp() const { return m_deferredStamp; }
    // The text of the "That didn't save" alert; none while it is not shown.
    const std::optional<QString> &limitReason() const { return m_limitReason; }

    void setPaneOpen(bool open);
    void setAiTab(AITab tab);
    void setDeferredStamp(std::optional<QDateTime> stamp);
    void setLimitReason(std::optional<QString> reason);

Q_SIGNALS:
    void paneOpenChanged(bool open);
    void aiTabChanged();
    void deferredStampChanged();
    void limitReasonChanged();

private:
    bool m_paneOpen = true;
    AITab m_aiTab = AITab::Briefing;
    std::optional<QDateTime> m_deferredStamp;
    std::optional<QString> m_limitReason;
};

} // namespace orvella

#pragma once

// The AI pane of the main window's side column: a fixed header, the tab
// control and the chosen tab's content. It holds almost no state of its own:
// the host owns the chosen tab and whether the set-up steps are open (the
// router's aiSetupOpen), and every tab's content is built afresh each time it
// is shown, so it reads the service again.
//
// The Updates tab, the Credits and Tune tabs and the briefing history host
// screens of their own; the host hands in a factory for each (until then a
// tab shows nothing).

#include "app/ai/aipanetab.h"
#include "app/ai/briefingpanel.h"
#include "app/context/windowcontext.h"
#include "kit/help/mcpsetuphelpview.h"
#include "model/proposal.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace orvella {

class BriefedTasks;
class SegmentedControl;
class FittedScrollArea;
class SymbolButton;

class AIPane : public QWidget
{
    Q_OBJECT

public:
    // The review was put off: the host remembers this proposal's time and closes the pane.
    using OnLater = std::function<void(std::optional<QDateTime>)>;
    using OnOpen = McpSetupHelpView::OnOpen;
    using OnPeople = std::function<void()>;
    using PanelFactory = std::function<QWidget *(QWidget *parent)>;
    // The review of one pending proposal; `onLater` puts it off. `lead` (the
    // tasks people sent) goes above the review's lines, in the same scroll:
    // a review that leaves it unparented gives it back to the tab.
    using ReviewFactory = std::function<QWidget *(const Proposal &proposal, std::function<void()> onLater,
                                                  QWidget *lead, QWidget *parent)>;

    AIPane(const WindowContext &ctx, OnLater onLater, OnOpen onOpen, OnPeople onPeople,
           QWidget *parent = nullptr);

    // The host's value; the pane follows it. Silent when equal, except that
    // the first call builds the content (as does showing the pane).
    AIPaneTab tab() const { return m_tab; }
    void setTab(AIPaneTab tab);
    bool isHelping() const { return m_helping; }

    void setInboxPane(PanelFactory factory);
    // What the inbox the factory made found on its last load: whether tasks
    // people sent wait in it.
    void inboxLoaded(bool waiting);
    // The Updates tab's empty state, where the last waiting task was just
    // answered from this pane and the state shows in its place; else nothing.
    QString emptyStateAfterAnswer() const;
    void setReviewPane(ReviewFactory factory);
    void setCreditsPanel(PanelFactory factory);
    void setTunePanel(PanelFactory factory);
    void setBriefingHistory(BriefingPanel::PageFactory history, BriefingPanel::PageFactory past);
    void setFocusTest(BriefingPanel::FocusTest test);
    void setStampFormat(BriefingPanel::StampFormat format);
    void setBriefedTasks(BriefedTasks *briefed);

    // What the tab shows now (for the host's tests and for look-ups).
    QWidget *content() const { return m_content; }
    BriefingPanel *briefingPanel() const;
    // The part of the Updates tab below the inbox: review, set-up steps or the empty panel.
    QWidget *updatesBody() const { return m_updatesBody; }
    SymbolButton *helpButton() const { return m_helpButton; }
    SegmentedControl *tabControl() const { return m_tabs; }

Q_SIGNALS:
    // The user picked a tab; the host stores it and hands it back with setTab().
    void tabPicked(AIPaneTab tab);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setHelping(bool helping);
    void showContent();
    QWidget *briefingContent();
    QWidget *updatesContent();
    // Replaces the part below the inbox when what it should show has changed.
    void refreshUpdatesBody();
    // Has a reader who came into the Updates tab hear its empty state, where
    // it shows and no task waits above it.
    void tellEmptyState();
    QWidget *backRow(const QString &text, std::function<void()> back, QWidget *parent);
    void applyColours();

    WindowContext m_ctx;
    OnLater m_onLater;
    OnOpen m_onOpen;
    OnPeople m_onPeople;
    AIPaneTab m_tab = AIPaneTab::Briefing;
    bool m_helping = false;
    bool m_built = false;

    PanelFactory m_inbox;
    ReviewFactory m_review;
    PanelFactory m_credits;
    PanelFactory m_tune;
    BriefingPanel::PageFactory m_history;
    BriefingPanel::PageFactory m_past;
    BriefingPanel::FocusTest m_focused;
    BriefedTasks *m_briefed = nullptr;
    BriefingPanel::StampFormat m_stamp;

    QLabel *m_title;
    QLabel *m_subtitle;
    SymbolButton *m_helpButton;
    SegmentedControl *m_tabs;
    QVBoxLayout *m_contentLayout;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_updatesBody;
    QVBoxLayout *m_updatesLayout = nullptr;
    // The waiting tasks, and their own scroll area for when no review holds them.
    QPointer<QWidget> m_inboxHolder;
    QPointer<FittedScrollArea> m_inboxArea;
    // What the Updates body shows, so an unchanged state keeps the view (and a review's marks).
    enum class UpdatesShows { Nothing, Review, SetUp, Empty };
    UpdatesShows m_updatesShows = UpdatesShows::Nothing;
    // The creation stamp of the proposal under review: a proposal sent again
    // with the same stamp keeps the user's marks, a new one starts afresh.
    std::optional<std::optional<QDateTime>> m_reviewed;
    // Whether the inbox on the tab has loaded since the tab was built, and
    // found tasks waiting; and whether the tab's empty state is yet to be
    // told to a reader who came into the tab, once the inbox has loaded.
    bool m_inboxLoaded = false;
    bool m_tasksWaiting = false;
    bool m_emptyToTell = false;
};

} // namespace orvella

#pragma once

#include <QToolBar>

#include <functional>

class QAction;
class QButtonGroup;
class QMenu;
class QToolButton;

namespace orvella {

class BusyToolButton;
class MainWindowState;
struct WindowContext;

// The signed-in window's toolbar: the today/all switch at the leading end,
// then New Task and Smart Add, the AI assistant, people, refresh, the
// connections, rules and settings menu and the details switch. It keeps no
// state: every control shows the store's, the router's and the window's
// values and acts by writing them or by starting one piece of work.
class MainToolbar : public QToolBar
{
    Q_OBJECT

public:
    struct Hooks
    {
        // Starts a Smart Add of what the clipboard holds.
        std::function<void()> smartAdd;
        // Opens the settings window, or brings it forward.
        std::function<void()> openSettings;
    };

    MainToolbar(const WindowContext &context, MainWindowState &state, Hooks hooks, QWidget *parent = nullptr);

    // Ctrl+N: live only while the toolbar is (the signed-in layout).
    QAction *newTaskAction() const { return m_newTask; }
    QToolButton *todayButton() const { return m_today; }
    QToolButton *allButton() const { return m_all; }
    QToolButton *smartAddButton() const;
    QToolButton *aiButton() const { return m_ai; }
    QToolButton *peopleButton() const { return m_people; }
    QToolButton *refreshButton() const { return m_refresh; }
    QToolButton *settingsButton() const { return m_settings; }
    // Connections, Rules and Settings, which the settings button opens.
    QMenu *settingsMenu() const { return m_settingsMenu; }
    QToolButton *detailsButton() const { return m_details; }
    // The free stretch between the list's picker and the commands, where the
    // window's status (offline, a passing announcement) is shown.
    QWidget *statusLane() const { return m_statusLane; }

    void newTask();
    void openAI();
    void openPeople();
    void refresh();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildShowPicker();
    QToolButton *addButton(const QString &text, const QString &help, Qt::ToolButtonStyle style);
    void followShowAll();
    void followProposal();
    void followLoading();
    void followPaneOpen();
    void applyIcons();
    void styleShowPicker();

    const WindowContext &m_context;
    MainWindowState &m_state;
    Hooks m_hooks;
    QWidget *m_statusLane = nullptr;
    QToolButton *m_today = nullptr;
    QToolButton *m_all = nullptr;
    QButtonGroup *m_show = nullptr;
    QAction *m_newTask = nullptr;
    BusyToolButton *m_smartAdd = nullptr;
    QToolButton *m_ai = nullptr;
    QToolButton *m_people = nullptr;
    QToolButton *m_refresh = nullptr;
    QToolButton *m_settings = nullptr;
    QMenu *m_settingsMenu = nullptr;
    QToolButton *m_details = nullptr;
};

} // namespace orvella

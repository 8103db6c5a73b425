#pragma once

// The settings window: three tabs, General, AI and Account, in a window 460
// pixels wide whose height follows the tab shown. There is no Save: every
// tab applies each change at once. A change of the daily reminder or of its
// hour, made here or anywhere while the window is open, asks for the
// reminder to be scheduled again.

#include <QList>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QToolButton;

namespace orvella {

class AccountSettingsTab;
class AiSettingsSaver;
class AiSettingsTab;
class GeneralSettingsTab;
struct AppContext;

class SettingsWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int windowWidth = 460;
    enum Tab { General, AI, Account };

    struct Hooks
    {
        // Called once after each change of the reminder or its hour.
        std::function<void()> reminderChanged;
        // Whether the desktop shows a tray now.
        std::function<bool()> trayAvailable;
    };

    SettingsWindow(const AppContext &ctx, AiSettingsSaver &saver, Hooks hooks, QWidget *parent = nullptr);
    ~SettingsWindow() override;

    Tab currentTab() const { return m_current; }
    // Whether this window tells the user of a sign-out: one it asked for,
    // or any while it (or a dialog over it) is the active window. A reader
    // would not hear it from the main window behind.
    bool tellsSignOut() const;
    void showTab(Tab tab);
    QToolButton *tabButton(Tab tab) const;

    GeneralSettingsTab *general() const { return m_general; }
    AiSettingsTab *ai() const { return m_ai; }
    AccountSettingsTab *account() const { return m_account; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QToolButton *addTabButton(Tab tab, const QString &label, const QString &symbol);
    void fitToTab();
    void tellDisconnected();

    Hooks m_hooks;
    Tab m_current = General;
    QButtonGroup *m_tabGroup;
    QList<QToolButton *> m_tabButtons;
    QList<QWidget *> m_pages;
    GeneralSettingsTab *m_general;
    AiSettingsTab *m_ai;
    AccountSettingsTab *m_account;
    bool m_fitting = false;
};

} // namespace orvella

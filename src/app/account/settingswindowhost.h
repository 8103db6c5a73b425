#pragma once

// Keeps the program's one settings window: opens it, or brings it forward
// when it is already open. A closed window is deleted; the next opening
// builds it afresh. The AI tab's saver stays for the run, so a change still
// on its way when the window closes is sent, and in order with the next one.

#include "app/account/settingswindow.h"
#include "app/context/windowcontext.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace orvella {

class AiSettingsSaver;

class SettingsWindowHost : public QObject
{
    Q_OBJECT

public:
    // `prepare` sees each new window before it is first shown.
    SettingsWindowHost(const AppContext &ctx, SettingsWindow::Hooks hooks,
                       std::function<void(QWidget *)> prepare = {}, QObject *parent = nullptr);
    ~SettingsWindowHost() override;

    // The window the settings open over and stay above (the main window),
    // or none: it is asked at each opening, since that window may change.
    void setOwner(std::function<QWidget *()> owner) { m_owner = std::move(owner); }

    void open();
    SettingsWindow *window() const { return m_window; }
    AiSettingsSaver &saver() const { return *m_saver; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Above `owner` for the window manager, or above nothing.
    void keepAbove(QWidget *owner);

    AppContext m_ctx;
    SettingsWindow::Hooks m_hooks;
    std::function<void(QWidget *)> m_prepare;
    std::function<QWidget *()> m_owner;
    std::unique_ptr<AiSettingsSaver> m_saver;
    QPointer<SettingsWindow> m_window;
    // The owner that was not on screen when the window opened, until it shows.
    QPointer<QWidget> m_hiddenOwner;
};

} // namespace orvella

#include "app/account/settingswindowhost.h"

#include "app/account/settingsaisaver.h"
#include "app/context/windowcontext.h"

namespace orvella {

SettingsWindowHost::SettingsWindowHost(const AppContext &ctx, SettingsWindow::Hooks hooks,
                                       std::function<void(QWidget *)> prepare, QObject *parent)
    : QObject(parent)
    , m_ctx(ctx)
    , m_hooks(std::move(hooks))
    , m_prepare(std::move(prepare))
    , m_saver(std::make_unique<AiSettingsSaver>(ctx.clients))
{
}

SettingsWindowHost::~SettingsWindowHost()
{
    delete m_window.data();
}

void SettingsWindowHost::open()
{
    if (!m_window) {
        auto *window = new SettingsWindow(m_ctx, *m_saver, m_hooks);
        window->setAttribute(Qt::WA_DeleteOnClose);
        m_window = window;
        if (m_prepare)
            m_prepare(window);
    }
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace orvella

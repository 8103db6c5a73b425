#include "app/account/settingswindowhost.h"

#include "app/account/settingsaisaver.h"
#include "app/context/windowcontext.h"
#include "kit/chrome/screenplacement.h"
#include "kit/controls/returnpressesbuttons.h"

#include <QEvent>
#include <QWindow>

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
    QWidget *owner = m_owner ? m_owner() : nullptr;
    if (owner && !owner->isVisible()) {
        // Closed to the tray: once it shows again (from the tray, or as a
        // sign-in in the browser comes back) it would come up over these
        // settings, so they go above it then.
        if (m_hiddenOwner)
            m_hiddenOwner->removeEventFilter(this);
        m_hiddenOwner = owner;
        owner->installEventFilter(this);
        owner = nullptr;
    }
    bool fresh = false;
    if (!m_window) {
        auto *window = new SettingsWindow(m_ctx, *m_saver, m_hooks);
        window->setAttribute(Qt::WA_DeleteOnClose);
        m_window = window;
        new ReturnPressesButtons(window);
        fresh = true;
        if (m_prepare)
            m_prepare(window);
    }
    keepAbove(owner);
    if (fresh) {
        // Centred over the owner (or its screen), whole on that screen.
        m_window->adjustSize();
        const QRect area = screenAreaOf(owner ? *owner : *m_window);
        const QRect over = owner ? owner->window()->frameGeometry() : area;
        QRect frame(QPoint(), m_window->frameGeometry().size());
        frame.moveCenter(over.center());
        m_window->move(keptOnArea(frame, area).topLeft());
    }
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void SettingsWindowHost::keepAbove(QWidget *owner)
{
    // Above its owner for the window manager, so closing one of its own
    // sheets never sends it behind the main window.
    m_window->winId();
    if (QWindow *handle = m_window->windowHandle())
        handle->setTransientParent(owner ? owner->window()->windowHandle() : nullptr);
}

bool SettingsWindowHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_hiddenOwner || event->type() != QEvent::Show)
        return QObject::eventFilter(watched, event);
    m_hiddenOwner->removeEventFilter(this);
    QWidget *owner = m_hiddenOwner;
    m_hiddenOwner.clear();
    if (!m_window || !m_window->isVisible())
        return QObject::eventFilter(watched, event);
    keepAbove(owner);
    // The window system reads whose window this is as it maps it: shown
    // again where it was, without taking the keyboard.
    m_window->hide();
    m_window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    m_window->show();
    m_window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    m_window->raise();
    return QObject::eventFilter(watched, event);
}

} // namespace orvella

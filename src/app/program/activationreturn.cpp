#include "app/program/activationreturn.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace orvella {

namespace {

// Long enough for a busy window manager to show the window again; a window
// hidden later (minimised, say) is not brought back by a return left waiting.
constexpr auto returnWait = std::chrono::seconds(3);

} // namespace

void ActivationReturn::arrange(QWidget &window, QWidget *focused, bool keyboardMoved)
{
    // A later change replaces a return still waiting.
    for (ActivationReturn *waiting : window.findChildren<ActivationReturn *>(Qt::FindDirectChildrenOnly))
        delete waiting;
    QWindow *handle = window.windowHandle();
    if (!handle)
        return;
    new ActivationReturn(window, *handle, focused, keyboardMoved);
}

ActivationReturn::ActivationReturn(QWidget &window, QWindow &handle, QWidget *focused, bool keyboardMoved)
    : QObject(&window)
    , m_window(&window)
    , m_focused(focused)
    , m_keyboardMoved(keyboardMoved)
{
    // The focus is given back at once for what Qt keeps of it, and asked of
    // the window manager again once the window is back on the screen.
    activate();
    handle.installEventFilter(this);
    QTimer::singleShot(returnWait, this, &QObject::deleteLater);
}

bool ActivationReturn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose) {
        const bool exposed = static_cast<QWindow *>(watched)->isExposed();
        if (!exposed) {
            m_wentAway = true;
        } else if (m_wentAway) {
            activate();
            deleteLater();
        }
    }
    return QObject::eventFilter(watched, event);
}

void ActivationReturn::activate()
{
    if (!m_window || !m_window->isVisible())
        return;
    if (m_focused && m_window->isAncestorOf(m_focused))
        m_focused->setFocus(Qt::OtherFocusReason);
    // Hiding a window forgets that the keyboard moved in it, and with that
    // the ring that shows where the keyboard is.
    if (m_keyboardMoved)
        m_window->setAttribute(Qt::WA_KeyboardFocusChange);
    m_window->raise();
    // Straight to the window: Qt still counts the window as active until the
    // window manager's word that it is not has come in.
    if (QWindow *handle = m_window->windowHandle())
        handle->requestActivate();
}

} // namespace orvella

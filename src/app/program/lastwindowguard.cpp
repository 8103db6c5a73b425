/*
 * Turns the hiding or destruction of a watched window into one deferred check. That check calls
 * the quit callback when no window is visible and no tray is available. One flag merges requests
 * while a check is queued; the other stops a second quit until withdrawQuit() clears it.
 */
#include "app/program/lastwindowguard.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace orvella {

namespace {

bool anyWindowOnScreen()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (const QWindow *window : windows) {
        const Qt::WindowType type = window->type();
        // A menu or tooltip still showing does not count as a window that keeps the program
        // running.
        if (window->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop)
            return true;
    }
    return false;
}

} // namespace

LastWindowGuard::LastWindowGuard(std::function<bool()> trayAvailable, std::function<void()> quit,
                                 QObject *parent)
    : QObject(parent)
    , m_trayAvailable(std::move(trayAvailable))
    , m_quit(std::move(quit))
{
}

void LastWindowGuard::watch(QWidget *window)
{
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, &LastWindowGuard::checkSoon);
}

bool LastWindowGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide)
        checkSoon();
    return QObject::eventFilter(watched, event);
}

void LastWindowGuard::checkSoon()
{
    // Looked at once the close has run its course (a window deleted on close
    // is still there while it hides).
    if (m_checkPending)
        return;
    m_checkPending = true;
    QTimer::singleShot(0, this, &LastWindowGuard::check);
}

void LastWindowGuard::check()
{
    m_checkPending = false;
    if (m_quitAsked || anyWindowOnScreen() || (m_trayAvailable && m_trayAvailable()))
        return;
    // Set before the callback runs, so a withdrawQuit() made from inside it is not overwritten.
    m_quitAsked = true;
    if (m_quit)
        m_quit();
}

} // namespace orvella

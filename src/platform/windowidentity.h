#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <functional>
#include <memory>

namespace orvella {

// What another program (the desktop portal, a browser) is told of the window
// the user acted in: a handle to put its own window over ours, and a token
// that lets its window come forward for the user's action.
struct WindowIdentity
{
    // "x11:<window id in hex>", "wayland:<handle>", or empty.
    QString parent;
    // A token for the next program's window, or empty.
    QString activationToken;
};

// Asks the window system for a window's identity. On X11 it is at hand; on
// Wayland the compositor is asked (xdg_foreign for the handle,
// xdg_activation_v1 for the token) and answers on later turns of the event
// loop, or gives nothing where it offers neither. The handle stays valid
// while the request lives.
class WindowIdentityRequest : public QObject
{
    Q_OBJECT

public:
    explicit WindowIdentityRequest(QObject *parent = nullptr);
    ~WindowIdentityRequest() override;

    // `done` is called once, with what the window system gave within `wait`;
    // at once where `window` is gone or the window system gives nothing.
    void start(QWindow *window, std::function<void(const WindowIdentity &)> done,
               std::chrono::milliseconds wait = std::chrono::seconds(1));

private:
    struct Wayland;

    void poll();
    void finish();

    std::unique_ptr<Wayland> m_wayland;
    std::function<void(const WindowIdentity &)> m_done;
    WindowIdentity m_identity;
    QTimer m_poll;
    qint64 m_deadline = 0;
};

// The window the user acts in: the one with the keyboard, else the first
// window shown.
QWindow *actedInWindow();

} // namespace orvella

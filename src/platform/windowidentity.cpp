/*
 * Collects the two strings of a window's identity and hands them to a callback. On xcb both are
 * read at once and finish() runs inside start(). On Wayland a separate event queue is set up
 * beside Qt's: the registry lists the globals, the sync callback then leads to ask(), and the
 * listeners write the answers into the request's m_identity. A 5 ms timer dispatches that queue
 * until both answers are in, the connection fails or the deadline passes; finish() then passes on
 * whatever has arrived.
 */
#include "platform/windowidentity.h"

#include "platform/waylandqueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QInputDevice>
#include <QScreen>

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>
#include <xdg-activation-v1-client-protocol.h>
#include <xdg-foreign-unstable-v1-client-protocol.h>
#include <xdg-foreign-unstable-v2-client-protocol.h>

#include <cstring>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace orvella {

namespace {

void *integrationResource(const char *name)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    return native ? native->nativeResourceForIntegration(name) : nullptr;
}

// An X11 startup id whose time is the user's last action here: the window
// manager lets the next program's window forward only for a newer one.
QString x11StartupId()
{
    static quint64 launches = 0;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    QScreen *screen = QGuiApplication::primaryScreen();
    // The time comes back in the pointer's own bits, not as an address; 0 leads to an empty id.
    const auto time = native && screen
        ? quint32(reinterpret_cast<quintptr>(native->nativeResourceForScreen("appusertime", screen)))
        : 0u;
    if (time == 0)
        return {};
    // The counter keeps ids from one process apart: process 4242 with user time 98765 gives
    // "orvella-4242-1_TIME98765" on its first launch.
    return u"orvella-%1-%2_TIME%3"_s.arg(QCoreApplication::applicationPid()).arg(++launches).arg(time);
}

} // namespace

struct WindowIdentityRequest::Wayland : WaylandQueue
{
    wl_callback *listed = nullptr;
    xdg_activation_v1 *activation = nullptr;
    zxdg_exporter_v2 *exporter = nullptr;
    zxdg_exported_v2 *exported = nullptr;
    // The first version, which GNOME's compositor offers alone.
    zxdg_exporter_v1 *exporterV1 = nullptr;
    zxdg_exported_v1 *exportedV1 = nullptr;
    xdg_activation_token_v1 *token = nullptr;
    // Qt's surface, only borrowed: the destructor leaves it alone.
    wl_surface *surface = nullptr;
    bool asked = false;
    bool handleDone = false;
    bool tokenDone = false;
    // Points at the owning request's m_identity and must be set before events are dispatched,
    // since the listeners write through it unchecked.
    WindowIdentity *identity = nullptr;

    // Objects made from a factory go before the factory, and the WaylandQueue base is destroyed
    // after all of them. Destroying exported or exportedV1 ends the handle, so this object must
    // stay as long as another program may use it.
    ~Wayland()
    {
        if (token)
            xdg_activation_token_v1_destroy(token);
        if (exported)
            zxdg_exported_v2_destroy(exported);
        if (exportedV1)
            zxdg_exported_v1_destroy(exportedV1);
        if (listed)
            wl_callback_destroy(listed);
        if (activation)
            xdg_activation_v1_destroy(activation);
        if (exporter)
            zxdg_exporter_v2_destroy(exporter);
        if (exporterV1)
            zxdg_exporter_v1_destroy(exporterV1);
    }

    bool done() const { return asked && handleDone && tokenDone; }

    bool start(QWindow &window)
    {
        QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
        display = static_cast<wl_display *>(integrationResource("wl_display"));
        surface = native && window.handle()
            ? static_cast<wl_surface *>(native->nativeResourceForWindow("surface", &window))
            : nullptr;
        // Nothing has been created yet, so the caller can drop this object and finish with an
        // empty identity.
        if (!display || !surface)
            return false;
        queue = wl_display_create_queue(display);
        // The wrapper carries the private queue, so the registry and the callback are born on it.
        // Moving them there after creation would leave a gap in which their events could land on
        // the default queue.
        auto *wrapped = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapped), queue);
        registry = wl_display_get_registry(wrapped);
        wl_registry_add_listener(registry, &registryListener, this);
        // Its answer comes once every global has been named.
        listed = wl_display_sync(wrapped);
        wl_callback_add_listener(listed, &listedListener, this);
        wl_proxy_wrapper_destroy(wrapped);
        wl_display_flush(display);
        return true;
    }

    // With the globals known: the handle and the token are asked for at once.
    void ask()
    {
        asked = true;
        // A protocol the compositor lacks counts as answered. With only zxdg_exporter_v1 on offer,
        // handleDone starts false and tokenDone true, so the handle alone completes the request.
        handleDone = exporter == nullptr && exporterV1 == nullptr;
        tokenDone = activation == nullptr;
        if (exporter) {
            exported = zxdg_exporter_v2_export_toplevel(exporter, surface);
            zxdg_exported_v2_add_listener(exported, &exportedListener, this);
        } else if (exporterV1) {
            exportedV1 = zxdg_exporter_v1_export(exporterV1, surface);
            zxdg_exported_v1_add_listener(exportedV1, &exportedV1Listener, this);
        }
        if (activation) {
            token = xdg_activation_v1_get_activation_token(activation);
            xdg_activation_token_v1_add_listener(token, &tokenListener, this);
            xdg_activation_token_v1_set_surface(token, surface);
            // The user's last action here, where Qt names it: a compositor
            // gives a token that brings another window forward only for one.
            // (Qt can't be asked where no seat is: it has no input device then.)
            if (!QInputDevice::devices().isEmpty()) {
                auto *seat = static_cast<wl_seat *>(integrationResource("wl_seat"));
                const auto serial = quint32(reinterpret_cast<quintptr>(integrationResource("serial")));
                if (seat && serial)
                    xdg_activation_token_v1_set_serial(token, serial, seat);
            }
            const QString appId = QGuiApplication::desktopFileName();
            if (!appId.isEmpty())
                xdg_activation_token_v1_set_app_id(token, appId.toUtf8().constData());
            // The commit sends the token request off, so surface, serial and app id must be set
            // before it.
            xdg_activation_token_v1_commit(token);
        }
        wl_display_flush(display);
    }

    // Called once per global, whatever its kind. A second global of the same interface is passed
    // over, so an object already bound is not overwritten and lost.
    static void global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
    {
        auto *self = static_cast<Wayland *>(data);
        if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0 && !self->activation)
            self->activation =
                static_cast<xdg_activation_v1 *>(wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
        else if (std::strcmp(interface, zxdg_exporter_v2_interface.name) == 0 && !self->exporter)
            self->exporter =
                static_cast<zxdg_exporter_v2 *>(wl_registry_bind(registry, name, &zxdg_exporter_v2_interface, 1));
        else if (std::strcmp(interface, zxdg_exporter_v1_interface.name) == 0 && !self->exporterV1)
            self->exporterV1 =
                static_cast<zxdg_exporter_v1 *>(wl_registry_bind(registry, name, &zxdg_exporter_v1_interface, 1));
    }
    static void globalRemoved(void *, wl_registry *, uint32_t) {}
    static void globalsListed(void *data, wl_callback *callback, uint32_t)
    {
        auto *self = static_cast<Wayland *>(data);
        // This callback fires once. Clearing listed keeps the destructor from destroying it a
        // second time.
        wl_callback_destroy(callback);
        self->listed = nullptr;
        self->ask();
    }
    static void handleGiven(void *data, zxdg_exported_v2 *, const char *handle)
    {
        static_cast<Wayland *>(data)->handled(handle);
    }
    static void handleV1Given(void *data, zxdg_exported_v1 *, const char *handle)
    {
        static_cast<Wayland *>(data)->handled(handle);
    }
    // Both exporter versions end here. The text is copied, since it is only valid while the
    // listener runs: handle "abc" becomes "wayland:abc".
    void handled(const char *handle)
    {
        identity->parent = u"wayland:"_s + QString::fromUtf8(handle);
        handleDone = true;
    }
    static void tokenGiven(void *data, xdg_activation_token_v1 *, const char *token)
    {
        auto *self = static_cast<Wayland *>(data);
        self->identity->activationToken = QString::fromUtf8(token);
        self->tokenDone = true;
    }

    // libwayland keeps the address of a listener table rather than a copy, so these are static and
    // outlive the proxies.
    static constexpr wl_registry_listener registryListener {global, globalRemoved};
    static constexpr wl_callback_listener listedListener {globalsListed};
    static constexpr zxdg_exported_v2_listener exportedListener {handleGiven};
    static constexpr zxdg_exported_v1_listener exportedV1Listener {handleV1Given};
    static constexpr xdg_activation_token_v1_listener tokenListener {tokenGiven};
};

WindowIdentityRequest::WindowIdentityRequest(QObject *parent)
    : QObject(parent)
{
    m_poll.setInterval(5ms);
    connect(&m_poll, &QTimer::timeout, this, &WindowIdentityRequest::poll);
}

WindowIdentityRequest::~WindowIdentityRequest() = default;

void WindowIdentityRequest::start(QWindow *window, std::function<void(const WindowIdentity &)> done,
                                  std::chrono::milliseconds wait)
{
    m_done = std::move(done);
    const QString platform = QGuiApplication::platformName();
    if (window && platform == u"xcb"_s) {
        // Hex without a prefix: window 0x3a00007 gives "x11:3a00007".
        m_identity.parent = u"x11:"_s + QString::number(window->winId(), 16);
        m_identity.activationToken = x11StartupId();
    } else if (window && platform.startsWith(u"wayland"_s)) {
        // A second start() on Wayland replaces the earlier object and so ends the handle it gave.
        m_wayland = std::make_unique<Wayland>();
        m_wayland->identity = &m_identity;
        if (m_wayland->start(*window)) {
            // An absolute time in milliseconds: started at 50000 with a wait of 1000, the poll
            // gives up from 51000 on.
            m_deadline = QDeadlineTimer(wait).deadline();
            m_poll.start();
            return;
        }
        m_wayland.reset();
    }
    finish();
}

// Dispatching comes first, so answers that arrived since the last turn are counted before done()
// and the deadline are looked at. A negative result means the connection failed and no more
// answers will come.
void WindowIdentityRequest::poll()
{
    // Qt reads the connection; the events for this queue wait here to be handled.
    if (wl_display_dispatch_queue_pending(m_wayland->display, m_wayland->queue) < 0 || m_wayland->done() ||
        QDeadlineTimer::current().deadline() >= m_deadline)
        finish();
}

void WindowIdentityRequest::finish()
{
    m_poll.stop();
    if (m_wayland) {
        // The handle lives on with the request; the rest is no longer needed.
        if (m_wayland->token) {
            xdg_activation_token_v1_destroy(m_wayland->token);
            m_wayland->token = nullptr;
        }
    }
    // Taking the callback out leaves m_done empty, so another finish() would call nothing.
    if (auto done = std::exchange(m_done, {}))
        done(m_identity);
}

// Null when no suitable window is shown, which start() answers with an empty identity. Popups and
// tooltips are skipped in the fallback, but not when one is the focus window.
QWindow *actedInWindow()
{
    if (QWindow *focused = QGuiApplication::focusWindow())
        return focused;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        if (window->isVisible() && window->type() != Qt::Popup && window->type() != Qt::ToolTip)
            return window;
    }
    return nullptr;
}

} // namespace orvella

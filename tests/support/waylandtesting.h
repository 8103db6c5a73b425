#pragma once

// What a test that runs as a Wayland client (run-under-weston.sh) asks of
// the connection Qt keeps to the compositor.

#include <QGuiApplication>

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <cstring>

namespace orvella::testsupport {

inline wl_display *qtWaylandDisplay()
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display")) : nullptr;
}

// Waits until the compositor has handled every request sent so far (every
// frame the program committed among them), on a queue of its own so that
// none of Qt's events is handled meanwhile. False when the compositor has
// ended the connection, as it does for a protocol fault of the program.
inline bool compositorCaughtUp()
{
    wl_display *display = qtWaylandDisplay();
    if (!display || wl_display_get_error(display) != 0)
        return false;
    wl_event_queue *queue = wl_display_create_queue(display);
    auto *wrapped = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapped), queue);
    wl_callback *sync = wl_display_sync(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    bool done = false;
    static const wl_callback_listener listener {[](void *data, wl_callback *, uint32_t) {
        *static_cast<bool *>(data) = true;
    }};
    wl_callback_add_listener(sync, &listener, &done);
    bool alive = true;
    while (alive && !done)
        alive = wl_display_dispatch_queue(display, queue) >= 0;
    wl_callback_destroy(sync);
    wl_event_queue_destroy(queue);
    return alive && wl_display_get_error(display) == 0;
}

// Whether the compositor offers the global `interface` (such as
// "xdg_activation_v1"), asked on a queue of its own.
inline bool compositorOffers(const char *interface)
{
    wl_display *display = qtWaylandDisplay();
    if (!display)
        return false;
    wl_event_queue *queue = wl_display_create_queue(display);
    auto *wrapped = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapped), queue);
    wl_registry *registry = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    struct Search
    {
        const char *interface;
        bool found = false;
    } search {interface};
    static const wl_registry_listener listener {
        [](void *data, wl_registry *, uint32_t, const char *offered, uint32_t) {
            auto *asked = static_cast<Search *>(data);
            asked->found = asked->found || std::strcmp(offered, asked->interface) == 0;
        },
        [](void *, wl_registry *, uint32_t) {}};
    wl_registry_add_listener(registry, &listener, &search);
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    wl_event_queue_destroy(queue);
    return search.found;
}

} // namespace orvella::testsupport

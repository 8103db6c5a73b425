#pragma once

struct wl_display;
struct wl_event_queue;
struct wl_registry;

namespace orvella {

// A conversation of the program's own on Qt's Wayland connection, on an event
// queue of its own so that Qt never handles (nor is slowed by) its events.
// What is built on it is destroyed first; then the registry goes, the
// requests are flushed and the queue goes, so the connection is left as
// Qt had it.
struct WaylandQueue
{
    wl_display *display = nullptr;
    wl_event_queue *queue = nullptr;
    wl_registry *registry = nullptr;

    WaylandQueue() = default;
    WaylandQueue(const WaylandQueue &) = delete;
    WaylandQueue &operator=(const WaylandQueue &) = delete;
    ~WaylandQueue();
};

} // namespace orvella

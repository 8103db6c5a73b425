/*
 * Takes a private Wayland queue down, registry before queue, skipping whatever was never set.
 */
#include "platform/waylandqueue.h"

#include <wayland-client.h>

namespace orvella {

WaylandQueue::~WaylandQueue()
{
    if (registry)
        wl_registry_destroy(registry);
    if (display)
        wl_display_flush(display);
    if (queue)
        wl_event_queue_destroy(queue);
}

} // namespace orvella

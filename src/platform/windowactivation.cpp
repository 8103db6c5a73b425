/*
 * Asks an X11 window manager to activate a window, stamping the request with the latest user time
 * found on the program's visible windows. activateRaisedWindow() looks up the atoms, reads the
 * times through userTimeHolder() and cardinalOf(), compares them with stampLater(), writes the
 * winner to the raised window's holder and then sends the message to the root window. Off X11, or
 * when a needed atom or a time is lacking, it leaves the work to Qt's requestActivate().
 */
#include "platform/windowactivation.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// XCB hands out replies allocated with malloc, so they go back through free() and not delete.
struct FreeActivationReply
{
    void operator()(void *reply) const { std::free(reply); }
};

template<typename T>
using ActivationReply = std::unique_ptr<T, FreeActivationReply>;

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    // The 0 lets the server create a missing atom, so XCB_ATOM_NONE here means that the request
    // itself failed. Waiting for the reply costs a round trip.
    const ActivationReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, quint16(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::optional<quint32> cardinalOf(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                                  xcb_atom_t type)
{
    const ActivationReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 1), nullptr));
    // A missing property comes back with format 0, and one of another type with no value bytes;
    // both give nullopt.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
}

// X timestamps wrap: `a` is later than `b` when it is less than half the
// clock's range ahead.
bool stampLater(quint32 a, quint32 b)
{
    // For a = 0x10 just after a wrap and b = 0xFFFFFFF0, a - b is 0x20, so a is later; the other
    // way round gives 0xFFFFFFE0, which is not.
    return a != b && quint32(a - b) < 0x80000000u;
}

struct ActivationAtoms
{
    xcb_atom_t userTime;
    xcb_atom_t userTimeWindow;
    xcb_atom_t activeWindow;
};

// Where the window keeps its user time: a window of its own, as Qt sets it
// up where the window manager supports that, else the window itself.
xcb_window_t userTimeHolder(xcb_connection_t *connection, const ActivationAtoms &atoms, xcb_window_t window)
{
    const std::optional<quint32> holder = cardinalOf(connection, window, atoms.userTimeWindow, XCB_ATOM_WINDOW);
    return holder && *holder != XCB_WINDOW_NONE ? xcb_window_t(*holder) : window;
}

} // namespace

void activateRaisedWindow(QWindow &window)
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (QGuiApplication::platformName() != u"xcb"_s || !connection || xcb_connection_has_error(connection)) {
        window.requestActivate();
        return;
    }
    const ActivationAtoms atoms {atomNamed(connection, "_NET_WM_USER_TIME"),
                                 atomNamed(connection, "_NET_WM_USER_TIME_WINDOW"),
                                 atomNamed(connection, "_NET_ACTIVE_WINDOW")};
    if (atoms.userTime == XCB_ATOM_NONE || atoms.activeWindow == XCB_ATOM_NONE) {
        window.requestActivate();
        return;
    }
    // The latest user time of the program's windows: that of the press or
    // key the user last gave any of them.
    const xcb_window_t raised = xcb_window_t(window.winId());
    std::optional<quint32> latest;
    xcb_window_t focused = XCB_WINDOW_NONE;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *other : windows) {
        // The handle is tested before winId(), which would otherwise create a native window for
        // one that has none yet.
        if (!other->handle() || !other->isVisible())
            continue;
        const xcb_window_t id = xcb_window_t(other->winId());
        if (other->isActive())
            focused = id;
        const std::optional<quint32> time =
            cardinalOf(connection, userTimeHolder(connection, atoms, id), atoms.userTime, XCB_ATOM_CARDINAL);
        // Zero is no moment of input: as a user time it asks that the window not be focused when
        // mapped.
        if (time && *time != 0 && (!latest || stampLater(*time, *latest)))
            latest = time;
    }
    if (!latest) {
        window.requestActivate();
        return;
    }
    const xcb_window_t holder = userTimeHolder(connection, atoms, raised);
    const quint32 stamp = *latest;
    // Sent ahead of the message: the server takes one connection's requests in order, so the new
    // time is in place when the message goes out.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, holder, atoms.userTime, XCB_ATOM_CARDINAL, 32, 1, &stamp);

    // The request an application makes (source 1), stamped with that time,
    // naming the window that has the focus now.
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = raised;
    message.type = atoms.activeWindow;
    message.data.data32[0] = 1;
    message.data.data32[1] = stamp;
    message.data.data32[2] = focused == raised ? xcb_window_t(XCB_WINDOW_NONE) : focused;
    // The first screen's root serves only when the tree query fails; otherwise the raised window's
    // own root is used.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_window_t root = screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
    const ActivationReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, raised), nullptr));
    if (tree)
        root = tree->root;
    // The substructure masks on the root are what bring the message to the window manager.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

} // namespace orvella

#include "platform/desktopcompositor.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// The X screen the program shows on: the number after the dot of DISPLAY
// (":0.1" is screen 1), 0 when there is none.
int xScreenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    if (dot < 0)
        return 0;
    bool ok = false;
    const int screen = display.mid(dot + 1).toInt(&ok);
    return ok && screen >= 0 ? screen : 0;
}

bool x11Composes(xcb_connection_t *connection)
{
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(xScreenNumber());
    const auto release = [](void *reply) { std::free(reply); };
    // Only if it exists: no compositor has ever claimed it otherwise.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(release)> atom(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 1, quint16(name.size()), name.constData()), nullptr),
        release);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(release)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr), release);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

} // namespace

bool desktopComposes()
{
    if (QGuiApplication::platformName() == u"wayland"_s)
        return true;
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return false;
    return x11Composes(x11->connection());
}

} // namespace orvella

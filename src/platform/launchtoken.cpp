#include "platform/launchtoken.h"

#include <QGuiApplication>

#include <qpa/qplatformnativeinterface.h>

using namespace Qt::StringLiterals;

namespace orvella {

QString launchActivationToken()
{
    const QString wayland = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    return wayland.isEmpty() ? qEnvironmentVariable("DESKTOP_STARTUP_ID") : wayland;
}

void useActivationToken(const QString &token)
{
    if (token.isEmpty())
        return;
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(u"wayland"_s)) {
        // Qt's Wayland shell hands this token to xdg_activation_v1 at the
        // next activation of a window, and then forgets it.
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    } else if (platform == u"xcb"_s) {
        // The window manager lets a window forward whose startup id is the
        // launcher's; Qt sends it with the next window it shows or activates.
        QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
        using SetStartupId = void (*)(const char *);
        const auto function = native ? native->nativeResourceFunctionForIntegration("setstartupid") : nullptr;
        // Qt hands out every such function under one type; void (*)() is the
        // type a function pointer is cast through.
        if (function)
            reinterpret_cast<SetStartupId>(reinterpret_cast<void (*)()>(function))(token.toUtf8().constData());
    }
}

} // namespace orvella

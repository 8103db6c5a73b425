/*
 * Goes by Qt's platform name: any starting with "wayland", such as "wayland-egl", gives false.
 */
#include "platform/windowframes.h"

#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace orvella {

bool windowSystemHonoursFrameButtons()
{
    return !QGuiApplication::platformName().startsWith(u"wayland"_s);
}

} // namespace orvella

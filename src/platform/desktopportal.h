#pragma once

#include <QString>

namespace orvella::DesktopPortal {

// Where the desktop's portal answers on the session bus; each of its
// interfaces (Settings, OpenURI, Request) lives at this one object.
inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");

} // namespace orvella::DesktopPortal

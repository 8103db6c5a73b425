#include "platform/linkopener.h"

#include <QDesktopServices>

using namespace Qt::StringLiterals;

namespace orvella {

bool LinkOpener::isOpenable(const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    return scheme == u"http"_s || scheme == u"https"_s;
}

bool LinkOpener::open(const QUrl &url)
{
    if (!isOpenable(url))
        return false;
    return launch(url);
}

bool DesktopLinkOpener::launch(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace orvella

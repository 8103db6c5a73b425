/*
 * Vets a web link, then hands it to a LinkLaunch object that works on by itself while the caller
 * carries on. open() checks the link and fills in a missing failure callback before it calls
 * launch(), so launch() need do neither.
 */
#include "platform/linkopener.h"

#include "platform/linklaunch.h"

using namespace Qt::StringLiterals;

namespace orvella {

bool LinkOpener::isOpenable(const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    return scheme == u"http"_s || scheme == u"https"_s;
}

bool LinkOpener::open(const QUrl &url, Failure failed)
{
    if (!isOpenable(url))
        return false;
    if (!failed) {
        // m_unheard is read when the failure arrives, not here, so a handler set after open()
        // still hears of it.
        failed = [this, url] {
            if (m_unheard)
                m_unheard(url);
        };
    }
    return launch(url, std::move(failed));
}

DesktopLinkOpener::DesktopLinkOpener(QDBusConnection bus, QString launcher)
    : m_bus(std::move(bus))
    , m_launcher(std::move(launcher))
{
}

// Launches still waiting go with the opener and report nothing.
DesktopLinkOpener::~DesktopLinkOpener() = default;

bool DesktopLinkOpener::launch(const QUrl &url, Failure failed)
{
    auto *launch = new LinkLaunch(m_bus, m_launcher, url, std::move(failed), &m_launches);
    launch->start();
    return true;
}

} // namespace orvella

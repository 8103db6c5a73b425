#include "platform/reachabilitymonitor.h"

namespace orvella {

void ReachabilityMonitor::start()
{
    using Info = QNetworkInformation;
    // NetworkManager's backend where NetworkManager runs: GLib's tells the
    // same and maps a couple of megabytes more.
    if (!Info::loadBackendByName(u"networkmanager") && !Info::loadBackendByFeatures(Info::Feature::Reachability)
        && !Info::loadDefaultBackend())
        return;
    Info *info = Info::instance();
    if (!info || !info->supports(Info::Feature::Reachability))
        return;
    connect(info, &Info::reachabilityChanged, this, &ReachabilityMonitor::report);
    report(info->reachability());
}

std::optional<bool> ReachabilityMonitor::pathSatisfied(QNetworkInformation::Reachability reachability)
{
    switch (reachability) {
    case QNetworkInformation::Reachability::Unknown:
        return std::nullopt;
    case QNetworkInformation::Reachability::Disconnected:
        return false;
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        // A local or site-only network is still a path: whether the service
        // lies beyond it, only asking the service tells.
        return true;
    }
    return std::nullopt;
}

void ReachabilityMonitor::report(QNetworkInformation::Reachability reachability)
{
    if (const auto satisfied = pathSatisfied(reachability))
        Q_EMIT pathReported(*satisfied);
}

} // namespace orvella

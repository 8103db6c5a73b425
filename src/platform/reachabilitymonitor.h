#pragma once

#include "platform/connectivitymonitor.h"

#include <QNetworkInformation>

#include <optional>

namespace orvella {

// The system's reachability through Qt's network information backend
// (NetworkManager or GLib on Linux). Where no backend loads, or the backend
// cannot tell reachability, it reports nothing: the periodic refresh still
// brings the store back once the service answers.
class ReachabilityMonitor final : public ConnectivityMonitor
{
    Q_OBJECT

public:
    using ConnectivityMonitor::ConnectivityMonitor;

    void start() override;

    // Whether a reachability reading means a usable path; nothing for "unknown".
    static std::optional<bool> pathSatisfied(QNetworkInformation::Reachability reachability);

private:
    void report(QNetworkInformation::Reachability reachability);
};

} // namespace orvella

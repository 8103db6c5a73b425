#pragma once

#include "platform/connectivitymonitor.h"

#include <optional>

namespace orvella::testsupport {

// A network path the test reports by hand.
class FakeConnectivityMonitor final : public ConnectivityMonitor
{
    Q_OBJECT

public:
    // What start() reports first, as the real monitor reports the state it reads.
    explicit FakeConnectivityMonitor(std::optional<bool> initial = std::nullopt)
        : m_initial(initial)
    {
    }

    int starts() const { return m_starts; }

    void start() override
    {
        ++m_starts;
        if (m_initial)
            Q_EMIT pathReported(*m_initial);
    }

    void report(bool satisfied) { Q_EMIT pathReported(satisfied); }

private:
    std::optional<bool> m_initial;
    int m_starts = 0;
};

} // namespace orvella::testsupport

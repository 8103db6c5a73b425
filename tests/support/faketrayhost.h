#pragma once

#include "platform/trayhost.h"

namespace orvella::testsupport {

// The desktop's tray, put up and taken down by the test.
class FakeTrayHost final : public TrayHost
{
    Q_OBJECT

public:
    explicit FakeTrayHost(bool present = false)
        : m_present(present)
    {
    }

    bool isPresent() const override { return m_present; }

    void setPresent(bool present)
    {
        if (present == m_present)
            return;
        m_present = present;
        Q_EMIT presenceChanged(present);
    }

private:
    bool m_present;
};

} // namespace orvella::testsupport

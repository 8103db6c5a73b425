#pragma once

#include "platform/clock.h"

#include <QTimeZone>

namespace orvella::testsupport {

// A clock that stands still until the test moves it.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 3, 14), QTime(15, 0), QTimeZone::utc()))
        : m_now(std::move(start))
    {
    }

    QDateTime now() const override { return m_now; }
    void set(QDateTime instant) { m_now = std::move(instant); }
    void advance(qint64 seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDateTime m_now;
};

} // namespace orvella::testsupport

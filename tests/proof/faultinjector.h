#pragma once

// Now and then, one request of the store endpoint meets a fault, or the
// service goes down for a moment.

#include "standinservice.h"

#include <QObject>
#include <QRandomGenerator>
#include <QTimer>

namespace orvella::proof {

class FaultInjector : public QObject
{
public:
    enum class Faults {
        // Failures, stalls, drops and outages only.
        KeepTheToken,
        // Also now and then a 401, which turns the user's token away.
        AlsoRefuseTheToken,
    };

    FaultInjector(testsupport::StandInService &service, quint32 seed, Faults faults);

    void start() { m_timer.start(); }
    // The service behaves again.
    void stop();

private:
    void inject();

    testsupport::StandInService &m_service;
    QRandomGenerator m_random;
    Faults m_faults;
    QTimer m_timer;
};

} // namespace orvella::proof

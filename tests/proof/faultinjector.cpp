#include "faultinjector.h"

#include <chrono>

using namespace orvella::testsupport;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace orvella::proof {

FaultInjector::FaultInjector(StandInService &service, quint32 seed, Faults faults)
    : m_service(service)
    , m_random(seed)
    , m_faults(faults)
{
    m_timer.setInterval(120);
    connect(&m_timer, &QTimer::timeout, this, [this] { inject(); });
}

void FaultInjector::stop()
{
    m_timer.stop();
    m_service.clearScripts();
    m_service.setDown(false);
}

void FaultInjector::inject()
{
    if (m_service.isDown()) {
        m_service.setDown(false);
        return;
    }
    const QStringList procedures {u"addItem"_s, u"updateItem"_s, u"setItemStatus"_s, u"softDelete"_s,
                                  u"load"_s};
    const QString procedure = procedures.at(qsizetype(m_random.bounded(quint32(procedures.size()))));
    const auto reply = [](int status) {
        return StandInScript::respond(StandInReply::text(status, "busy")).once();
    };
    switch (m_random.bounded(15)) {
    case 0:
        m_service.setDown(true);
        return;
    case 1:
        m_service.scriptProcedure(procedure, reply(m_random.bounded(2) == 0 ? 500 : 503));
        return;
    case 2:
        m_service.scriptProcedure(procedure, reply(m_random.bounded(2) == 0 ? 408 : 429));
        return;
    case 3:
        m_service.scriptProcedure(procedure, StandInScript::drop().once());
        return;
    case 4:
        m_service.scriptProcedure(procedure, StandInScript::stall().once());
        return;
    case 5:
        // Shorter than the client's time-out: the answer comes, late.
        m_service.scriptProcedure(procedure, StandInScript::delayBy(300ms).once());
        return;
    case 6: {
        // The service makes the item and the answer is lost: the store keeps
        // a mark and looks for the item before it sends the add again.
        StandInScript appliedThenCut;
        appliedThenCut.action = StandInScript::Action::CutShort;
        m_service.scriptProcedure(u"addItem"_s, std::move(appliedThenCut).once());
        return;
    }
    case 7:
        // Slow, and carried out even when the program was killed meanwhile:
        // the next start may come while it is still being served.
        m_service.scriptProcedure(procedure, StandInScript::slowlyServed(1000ms).once());
        return;
    case 8:
        if (m_faults == Faults::AlsoRefuseTheToken)
            m_service.scriptProcedure(procedure, reply(401));
        return;
    default:
        return; // most of the time the service behaves
    }
}

} // namespace orvella::proof

#pragma once

// How often the event loop turned while something ran: a test's proof that
// a long piece of work let the window answer, counted rather than timed.

#include <QTimer>

namespace orvella::testsupport {

// Turns of the event loop: a timer of no interval fires once a turn.
class LoopTurns
{
public:
    LoopTurns()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { ++m_turns; });
        m_timer.start();
    }
    int count() const { return m_turns; }

private:
    QTimer m_timer;
    int m_turns = 0;
};

} // namespace orvella::testsupport

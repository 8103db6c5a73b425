#include "api/requestslots.h"

#include <QNetworkAccessManager>
#include <QTimer>

#include <algorithm>

namespace orvella {

RequestSlots::RequestSlots(QObject *parent)
    : QObject(parent)
{
}

RequestSlots::~RequestSlots()
{
    close();
}

RequestSlots &RequestSlots::of(QNetworkAccessManager &session)
{
    if (RequestSlots *made = existing(session))
        return *made;
    return *new RequestSlots(&session);
}

RequestSlots *RequestSlots::existing(QNetworkAccessManager &session)
{
    return session.findChild<RequestSlots *>(QString(), Qt::FindDirectChildrenOnly);
}

RequestSlots::Wait RequestSlots::take(std::chrono::milliseconds patience)
{
    return Wait(*this, patience);
}

void RequestSlots::release()
{
    m_taken = std::max(0, m_taken - 1);
    grantWhileFree();
}

void RequestSlots::close()
{
    m_closed = true;
    // A waiter resumed may end at once and release what it never took; the
    // list is emptied one by one so that nothing it does can disturb it.
    while (!m_waiting.empty()) {
        Wait *first = m_waiting.front();
        m_waiting.pop_front();
        first->settle(Outcome::Closed);
    }
}

void RequestSlots::grantWhileFree()
{
    const QPointer self(this);
    while (self && !m_closed && m_taken < capacity && !m_waiting.empty()) {
        Wait *first = m_waiting.front();
        m_waiting.pop_front();
        ++m_taken;
        // The resumed request may finish, or fail, before this returns and
        // release its slot in turn: the state above is whole by then.
        first->settle(Outcome::Taken);
    }
}

RequestSlots::Wait::Wait(RequestSlots &pool, std::chrono::milliseconds patience)
    : m_slots(&pool)
    , m_patience(patience)
{
}

RequestSlots::Wait::Wait(Wait &&other) noexcept
    : m_slots(other.m_slots)
    , m_patience(other.m_patience)
    , m_outcome(other.m_outcome)
{
    Q_ASSERT(!other.m_queued);
}

RequestSlots::Wait::~Wait()
{
    // A coroutine destroyed while it waited leaves the line.
    if (m_queued && m_slots)
        m_slots->m_waiting.remove(this);
}

bool RequestSlots::Wait::await_ready()
{
    RequestSlots *pool = m_slots;
    if (!pool || pool->m_closed) {
        m_outcome = Outcome::Closed;
        return true;
    }
    // Nobody overtakes those already waiting.
    if (pool->m_waiting.empty() && pool->m_taken < capacity) {
        ++pool->m_taken;
        m_outcome = Outcome::Taken;
        return true;
    }
    return false;
}

void RequestSlots::Wait::await_suspend(std::coroutine_handle<> waiting)
{
    m_waiting = waiting;
    m_queued = true;
    m_slots->m_waiting.push_back(this);
    if (m_patience.count() < 0)
        return;
    m_timer = std::make_unique<QTimer>();
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] {
        if (m_slots)
            m_slots->m_waiting.remove(this);
        // The coroutine resumed may end and take this with it: the timer
        // whose signal is running goes later.
        m_timer.release()->deleteLater();
        settle(Outcome::TimedOut);
    });
    m_timer->start(m_patience);
}

void RequestSlots::Wait::settle(Outcome outcome)
{
    m_queued = false;
    m_outcome = outcome;
    if (m_timer)
        m_timer->stop();
    if (const std::coroutine_handle<> waiting = std::exchange(m_waiting, {}))
        waiting.resume();
}

} // namespace orvella

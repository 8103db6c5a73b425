#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <coroutine>
#include <list>
#include <memory>

class QNetworkAccessManager;
class QTimer;

namespace orvella {

// How many requests of one network session are on the wire at once. Qt's
// session opens at most six connections to a host and keeps any request
// beyond them inside itself with its headers already fixed. Kept here
// instead, a request is signed only once a connection is free for it, so one
// made before a sign-out cannot go out afterwards with the token that left.
class RequestSlots : public QObject
{
    Q_OBJECT

public:
    // No more than Qt's session opens to one host.
    static constexpr int capacity = 6;

    enum class Outcome {
        Taken,
        TimedOut,
        // The session is being let go: nothing more is sent through it.
        Closed,
    };

    class Wait;

    // The slots of `session`, made with it the first time they are asked for
    // and gone with it.
    static RequestSlots &of(QNetworkAccessManager &session);
    // The slots of `session` if anything has asked for them.
    static RequestSlots *existing(QNetworkAccessManager &session);

    ~RequestSlots() override;

    // Waits, first come first served, until a slot is free, `patience` runs
    // out (none when negative) or the slots close. A slot taken goes back with release().
    Wait take(std::chrono::milliseconds patience);
    void release();
    // Every waiter hears Closed, as does anyone who asks later.
    void close();

    int taken() const { return m_taken; }
    qsizetype waiting() const { return qsizetype(m_waiting.size()); }

private:
    explicit RequestSlots(QObject *parent);
    void grantWhileFree();

    std::list<Wait *> m_waiting;
    int m_taken = 0;
    bool m_closed = false;
};

// The awaitable of take(). It resumes its coroutine itself, at once, from
// release(), close() or its own timer: a queued wake-up would be lost with a
// session let go.
class RequestSlots::Wait
{
public:
    Wait(RequestSlots &pool, std::chrono::milliseconds patience);
    // The compiler may move an awaitable before it is awaited, never after:
    // only one not yet in line moves.
    Wait(Wait &&other) noexcept;
    Wait(const Wait &) = delete;
    Wait &operator=(const Wait &) = delete;
    Wait &operator=(Wait &&) = delete;
    ~Wait();

    bool await_ready();
    void await_suspend(std::coroutine_handle<> waiting);
    Outcome await_resume() const { return m_outcome; }

private:
    friend class RequestSlots;
    void settle(Outcome outcome);

    QPointer<RequestSlots> m_slots;
    std::chrono::milliseconds m_patience;
    std::coroutine_handle<> m_waiting;
    std::unique_ptr<QTimer> m_timer;
    Outcome m_outcome = Outcome::Closed;
    bool m_queued = false;
};

// Gives a slot taken back when the request it was taken for ends.
class HeldRequestSlot
{
public:
    explicit HeldRequestSlot(RequestSlots &pool)
        : m_slots(&pool)
    {
    }
    HeldRequestSlot(const HeldRequestSlot &) = delete;
    HeldRequestSlot &operator=(const HeldRequestSlot &) = delete;
    ~HeldRequestSlot()
    {
        if (m_slots)
            m_slots->release();
    }

private:
    QPointer<RequestSlots> m_slots;
};

} // namespace orvella

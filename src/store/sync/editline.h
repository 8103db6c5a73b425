#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <coroutine>
#include <vector>

namespace orvella {

// The edits of one item go to the service one at a time, in the order they
// were made. Two requests out together may be served in either order, and
// the older edit would then overwrite the newer one without a word.
class EditLine : public QObject
{
    Q_OBJECT

public:
    using Ticket = quint64;

    explicit EditLine(QObject *parent = nullptr);
    // Waiters resume, and find their tickets gone.
    ~EditLine() override;

    // A place behind every edit of the item that joined before.
    Ticket join(const QString &itemId);
    // Returns when every edit ahead has left: true, or false once the ticket
    // has been dropped by clear().
    QCoro::Task<bool> waitTurn(Ticket ticket);
    // Nothing of its item is ahead of the ticket.
    bool isTurn(Ticket ticket) const;
    // Some edit of the item is on its way or waits its turn.
    bool holds(const QString &itemId) const { return m_lines.contains(itemId); }
    // The id the ticket's item has now; empty for a dropped ticket.
    QString itemOf(Ticket ticket) const;
    // The edit has its answer, or has gone to the queue: the next may go.
    // Leaving twice, or after clear(), does nothing.
    void leave(Ticket ticket);
    // An added item's local id became the service's: the edits waiting
    // behind its add follow it.
    void rename(const QString &localID, const QString &serverID);
    // Drops every ticket; their waiters learn it from waitTurn().
    void clear();

Q_SIGNALS:
    void moved();

private:
    // Suspends a waiter until the line next moves.
    struct Move
    {
        EditLine *line;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiter) { line->m_waiters.push_back(waiter); }
        void await_resume() const noexcept {}
    };
    // Resumes every waiter once, each from the event loop.
    void wakeWaiters();

    QHash<QString, QList<Ticket>> m_lines;
    std::vector<std::coroutine_handle<>> m_waiters;
    Ticket m_next = 0;
};

} // namespace orvella

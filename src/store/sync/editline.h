#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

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

    // A place behind every edit of the item that joined before.
    Ticket join(const QString &itemId);
    // Returns when every edit ahead has left: true, or false once the ticket
    // has been dropped by clear().
    QCoro::Task<bool> waitTurn(Ticket ticket);
    // Nothing of its item is ahead of the ticket.
    bool isTurn(Ticket ticket) const;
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
    QHash<QString, QList<Ticket>> m_lines;
    Ticket m_next = 0;
};

} // namespace orvella

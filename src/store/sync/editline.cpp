#include "store/sync/editline.h"

#include <QCoreApplication>
#include <QPointer>

namespace orvella {

EditLine::EditLine(QObject *parent)
    : QObject(parent)
{
}

EditLine::~EditLine()
{
    wakeWaiters();
}

EditLine::Ticket EditLine::join(const QString &itemId)
{
    const Ticket ticket = m_next++;
    m_lines[itemId].append(ticket);
    return ticket;
}

QCoro::Task<bool> EditLine::waitTurn(Ticket ticket)
{
    const QPointer self(this);
    while (!isTurn(ticket)) {
        if (itemOf(ticket).isEmpty())
            co_return false;
        co_await Move {this};
        if (!self)
            co_return false;
    }
    co_return true;
}

QString EditLine::itemOf(Ticket ticket) const
{
    for (auto line = m_lines.cbegin(); line != m_lines.cend(); ++line) {
        if (line.value().contains(ticket))
            return line.key();
    }
    return {};
}

bool EditLine::isTurn(Ticket ticket) const
{
    for (const QList<Ticket> &line : m_lines) {
        if (!line.isEmpty() && line.first() == ticket)
            return true;
    }
    return false;
}

void EditLine::leave(Ticket ticket)
{
    const QString item = itemOf(ticket);
    if (item.isEmpty())
        return;
    QList<Ticket> &line = m_lines[item];
    line.removeOne(ticket);
    if (line.isEmpty())
        m_lines.remove(item);
    wakeWaiters();
    Q_EMIT moved();
}

void EditLine::rename(const QString &localID, const QString &serverID)
{
    if (localID == serverID)
        return;
    const QList<Ticket> waiting = m_lines.take(localID);
    if (waiting.isEmpty())
        return;
    // Nothing can name the service's id before the add is answered: the
    // renamed edits keep their place ahead of any that joined under it since.
    QList<Ticket> &line = m_lines[serverID];
    line = waiting + line;
}

void EditLine::clear()
{
    if (m_lines.isEmpty())
        return;
    m_lines.clear();
    wakeWaiters();
    Q_EMIT moved();
}

void EditLine::wakeWaiters()
{
    // Not through a queued signal: a waiter resumed by the first of two
    // moves in one turn would be gone when the second reached it. Each is
    // resumed once, and a waiter of a line destroyed meanwhile still wakes, and ends.
    QObject *context = QCoreApplication::instance();
    for (const std::coroutine_handle<> waiter : std::exchange(m_waiters, {})) {
        if (context)
            QMetaObject::invokeMethod(context, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
}

} // namespace orvella

#pragma once

// How often the threads Qt keeps in its pools ran: the raster painter hands a
// fill of many lines out to them, waking each, so a repaint that stays on the
// GUI thread leaves them asleep.

#include <QDir>
#include <QFile>
#include <QHash>
#include <QString>

namespace orvella::testsupport {

// Context switches so far of each of this process's pooled threads, by thread id.
inline QHash<QString, qint64> pooledThreadSwitches()
{
    QHash<QString, qint64> switches;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (!name.open(QIODevice::ReadOnly) || name.readAll().trimmed() != "Thread (pooled)")
            continue;
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                switches[task] += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return switches;
}

// The pooled threads' context switches since it was made, a thread started
// meanwhile with all of its own.
class PooledThreadWakeups
{
public:
    qint64 count() const
    {
        qint64 total = 0;
        const QHash<QString, qint64> now = pooledThreadSwitches();
        for (auto thread = now.cbegin(); thread != now.cend(); ++thread)
            total += thread.value() - m_start.value(thread.key());
        return total;
    }

private:
    QHash<QString, qint64> m_start = pooledThreadSwitches();
};

} // namespace orvella::testsupport

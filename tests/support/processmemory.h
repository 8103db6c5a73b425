#pragma once

// This process's resident memory, for tests that bound what a flood of input
// may cost: the figures of /proc/self/status, and a reset of the peak.

#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace orvella::testsupport {

// A figure of /proc/self/status ("VmRSS" now, "VmHWM" at the peak since the
// last reset) in bytes; -1 when it can't be read.
inline qint64 statusFigure(QByteArrayView name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name) && line.size() > name.size() && line[name.size()] == ':')
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Starts the peak ("VmHWM") again from the memory resident now; false when
// the kernel does not allow it.
inline bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

} // namespace orvella::testsupport

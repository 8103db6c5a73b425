#include "api/singleusebody.h"

#include <algorithm>
#include <cstring>

namespace orvella {

SingleUseBody::SingleUseBody(QByteArray bytes, QObject *parent)
    : QIODevice(parent)
    , m_bytes(std::move(bytes))
{
    // Unbuffered: nothing is held back that a rewind would have to undo.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool SingleUseBody::reset()
{
    if (!m_rewindAllowed)
        return false;
    m_rewindAllowed = false;
    m_read = 0;
    return true;
}

qint64 SingleUseBody::bytesAvailable() const
{
    return m_bytes.size() - m_read;
}

qint64 SingleUseBody::readData(char *data, qint64 maxSize)
{
    if (m_read == m_bytes.size())
        return -1; // the end: a sequential device has no size to compare with
    const qsizetype count = std::min<qsizetype>(qsizetype(maxSize), m_bytes.size() - m_read);
    std::memcpy(data, m_bytes.constData() + m_read, size_t(count));
    m_read += count;
    return count;
}

qint64 SingleUseBody::writeData(const char *, qint64)
{
    return -1;
}

} // namespace orvella

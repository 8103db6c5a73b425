#include "app/account/peoplecenter.h"

namespace orvella {

void PeopleCenter::setRevision(qint64 revision)
{
    if (revision == m_revision)
        return;
    m_revision = revision;
    Q_EMIT revisionChanged(m_revision);
}

void PeopleCenter::changed()
{
    // Unsigned arithmetic wraps by definition; the conversion back is modular.
    m_revision = qint64(quint64(m_revision) + 1u);
    Q_EMIT revisionChanged(m_revision);
}

} // namespace orvella

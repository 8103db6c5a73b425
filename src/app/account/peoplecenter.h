#pragma once

#include <QObject>

namespace orvella {

// Tells whoever shows people data that it changed: a counter that goes up
// by one with every change. It wraps from the largest value to the smallest.
class PeopleCenter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 revision READ revision WRITE setRevision NOTIFY revisionChanged)

public:
    using QObject::QObject;

    qint64 revision() const { return m_revision; }
    // Silent when the value is the current one.
    void setRevision(qint64 revision);

    // Every call is a change.
    void changed();

Q_SIGNALS:
    void revisionChanged(qint64 revision);

private:
    qint64 m_revision = 0;
};

} // namespace orvella

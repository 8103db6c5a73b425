#pragma once

#include <QObject>

namespace orvella {

// Follows whether the computer has a usable network path. After start() the
// current state is the first report and every change is reported after it; a
// monitor that cannot tell reports nothing.
class ConnectivityMonitor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Begins watching; the store calls it at most once.
    virtual void start() = 0;

Q_SIGNALS:
    // True when a path is usable, false when there is none.
    void pathReported(bool satisfied);
};

} // namespace orvella

#pragma once

#include <QObject>

namespace orvella {

// Whether the desktop has a tray that can show the program's icon. A panel
// may start after the program (an autostarted program comes up first) or
// go away while it runs (a panel that crashes or restarts): each change is
// signalled once.
class TrayHost : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isPresent() const = 0;

Q_SIGNALS:
    void presenceChanged(bool present);
};

} // namespace orvella

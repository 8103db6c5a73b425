#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

namespace orvella {

// Shows the program's desktop notifications. A notification is known by a
// tag of the program's choosing: showing another one under the same tag
// replaces the one shown before, where the desktop can.
class Notifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether the desktop plays its notification sound with a notification.
    enum class Sound { Silent, Default };

    // Whether anything on the desktop shows notifications now. A notifier
    // may remember a yes; a no is asked again next time.
    virtual QCoro::Task<bool> isAvailable() = 0;
    // True once the desktop has taken the notification.
    virtual QCoro::Task<bool> show(QString tag, QString title, QString body, Sound sound) = 0;
    // Takes the notification under `tag` off the screen; nothing when none is shown.
    virtual void close(const QString &tag) = 0;

Q_SIGNALS:
    // The user opened a notification this notifier showed.
    void opened(const QString &tag);
};

} // namespace orvella

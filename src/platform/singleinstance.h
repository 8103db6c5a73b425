#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>

namespace orvella {

// One running program per user session. The first process owns the
// application id as its name on the session bus and serves the
// org.freedesktop.Application interface there; a later launch hands its
// request (come forward, or open a link) to that process and leaves, so that
// two processes never share the offline snapshot and the queue.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role {
        // This process serves the requests of later launches.
        Primary,
        // Another process owns the name: forward and leave.
        Secondary,
        // No session bus to ask: this process runs on its own.
        Alone,
    };

    SingleInstance(QDBusConnection bus, QString appId, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the name, or finds it taken. Called once, before anything else starts.
    Role claim();

    // From a later launch: asks the running process to come forward, or to
    // open `urls`, handing on `activationToken` (the launcher's, which lets
    // the running program's window come forward). True once it has answered. A process too busy to answer
    // in time still finds the request waiting on the bus at its next turn.
    bool forward(const QList<QUrl> &urls, const QString &activationToken = {},
                 std::chrono::milliseconds timeout = std::chrono::seconds(20));

    // The object path the Desktop Entry rules derive from an application id.
    static QString objectPath(const QString &appId);

Q_SIGNALS:
    // A later launch without a link (the user started the program again).
    // `activationToken` is the one its launcher gave it, or empty.
    void activateRequested(const QString &activationToken);
    // A later launch with links, such as a sign-in callback.
    void openRequested(const QList<QUrl> &urls, const QString &activationToken);

private:
    friend class ApplicationAdaptor;

    QDBusConnection m_bus;
    QString m_appId;
    bool m_serving = false;
};

} // namespace orvella

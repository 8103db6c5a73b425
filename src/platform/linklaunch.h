#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include "platform/windowidentity.h"

#include <functional>

class QDBusPendingCallWatcher;
class QProcess;

namespace orvella {

// One link on its way to a browser: asked of the desktop portal's OpenURI,
// or, where no portal answers the call, of the launcher program. Either is
// told the window the user acted in and given a token to bring the browser
// forward. Reports a failure at most once, then goes; a success just goes.
class LinkLaunch : public QObject
{
    Q_OBJECT

public:
    LinkLaunch(QDBusConnection bus, QString launcher, QUrl url, std::function<void()> failed, QObject *parent);

    void start();

private Q_SLOTS:
    void portalResponded(uint response, const QVariantMap &results);

private:
    void identified(const WindowIdentity &identity);
    void askPortal();
    void portalAnswered(QDBusPendingCallWatcher *call);
    void runLauncher();
    void listenAt(const QString &requestPath);
    void stopListening();
    void end(bool opened);

    QDBusConnection m_bus;
    QString m_launcher;
    QUrl m_url;
    std::function<void()> m_failed;
    QString m_listening;
    QProcess *m_process = nullptr;
    WindowIdentityRequest m_window;
    WindowIdentity m_identity;
    bool m_ended = false;
};

} // namespace orvella

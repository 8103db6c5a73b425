#include "app/program/unansweredlaunch.h"

#include "app/program/appidentity.h"
#include "platform/freedesktopnotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTextStream>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace orvella {

void tellLaunchNotAnswered(bool withLinks)
{
    // A launch from the desktop has no terminal to read, and its process ends
    // right after: the notice goes out without an action to press.
    QDBusMessage notify = QDBusMessage::createMethodCall(
        FreedesktopNotifier::service, FreedesktopNotifier::path, FreedesktopNotifier::service, u"Notify"_s);
    const QString body = withLinks
        ? u"Orvella did not answer in time. It will open the link as soon as it responds again."_s
        : u"Orvella did not answer in time. Try again in a moment."_s;
    const QVariantMap hints {{u"desktop-entry"_s, applicationId()}};
    constexpr int serverTimeout = -1;
    notify << u"Orvella"_s << 0u << applicationId() << u"Orvella is busy"_s << body << QStringList() << hints
           << serverTimeout;
    constexpr int notifyMilliseconds = 5000;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(notify, QDBus::Block, notifyMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage)
        QTextStream(stderr) << "Orvella is already running but did not answer.\n";
}

} // namespace orvella

#include "platform/singleinstance.h"

#include "platform/applicationadaptor.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

const QString applicationInterface = u"org.freedesktop.Application"_s;
const QString activationTokenKey = u"activation-token"_s;
const QString startupIdKey = u"desktop-startup-id"_s;

// Other launchers of the desktop may name an X11 startup id on its own.
QString activationTokenOf(const QVariantMap &platformData)
{
    const QString token = platformData.value(activationTokenKey).toString();
    return token.isEmpty() ? platformData.value(startupIdKey).toString() : token;
}

} // namespace

ApplicationAdaptor::ApplicationAdaptor(SingleInstance *instance)
    : QDBusAbstractAdaptor(instance)
    , m_instance(instance)
{
}

void ApplicationAdaptor::Activate(const QVariantMap &platformData)
{
    Q_EMIT m_instance->activateRequested(activationTokenOf(platformData));
}

void ApplicationAdaptor::Open(const QStringList &uris, const QVariantMap &platformData)
{
    QList<QUrl> urls;
    for (const QString &uri : uris) {
        const QUrl url(uri, QUrl::StrictMode);
        if (url.isValid())
            urls.append(url);
    }
    const QString token = activationTokenOf(platformData);
    if (urls.isEmpty())
        Q_EMIT m_instance->activateRequested(token);
    else
        Q_EMIT m_instance->openRequested(urls, token);
}

void ApplicationAdaptor::ActivateAction(const QString &, const QVariantList &, const QVariantMap &)
{
    // The program declares no actions; a request for one changes nothing.
}

SingleInstance::SingleInstance(QDBusConnection bus, QString appId, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_appId(std::move(appId))
{
    new ApplicationAdaptor(this);
}

SingleInstance::~SingleInstance()
{
    if (!m_serving)
        return;
    m_bus.unregisterService(m_appId);
    m_bus.unregisterObject(objectPath(m_appId));
}

QString SingleInstance::objectPath(const QString &appId)
{
    QString path = u'/' + appId;
    path.replace(u'.', u'/');
    path.replace(u'-', u'_');
    return path;
}

SingleInstance::Role SingleInstance::claim()
{
    if (!m_bus.isConnected() || !m_bus.interface())
        return Role::Alone;
    // The object is in place before the name is taken, so a launch that sees
    // the name always finds someone to answer.
    if (!m_bus.registerObject(objectPath(m_appId), this, QDBusConnection::ExportAdaptors))
        return Role::Secondary;
    const auto reply = m_bus.interface()->registerService(m_appId, QDBusConnectionInterface::DontQueueService,
                                                          QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_serving = true;
        return Role::Primary;
    }
    m_bus.unregisterObject(objectPath(m_appId));
    // Without an answer from the bus nobody can be told apart: run alone.
    return reply.isValid() ? Role::Secondary : Role::Alone;
}

bool SingleInstance::forward(const QList<QUrl> &urls, const QString &activationToken,
                             std::chrono::milliseconds timeout)
{
    const QString path = objectPath(m_appId);
    QVariantMap platformData;
    if (!activationToken.isEmpty())
        platformData.insert(activationTokenKey, activationToken);
    QDBusMessage call;
    if (urls.isEmpty()) {
        call = QDBusMessage::createMethodCall(m_appId, path, applicationInterface, u"Activate"_s);
        call << platformData;
    } else {
        QStringList uris;
        for (const QUrl &url : urls)
            uris.append(url.toString(QUrl::FullyEncoded));
        call = QDBusMessage::createMethodCall(m_appId, path, applicationInterface, u"Open"_s);
        call << uris << platformData;
    }
    // This process has no window and nothing else to do: waiting here is its whole job.
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, int(timeout.count()));
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace orvella

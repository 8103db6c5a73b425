#include "api/networksession.h"

#include "api/requestslots.h"

#include <QCoreApplication>
#include <QEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace orvella {

NetworkSession::NetworkSession(std::function<QNetworkAccessManager *()> make)
    : m_make(std::move(make))
{
}

NetworkSession::NetworkSession(QNetworkAccessManager &made)
    : m_session(&made)
    , m_made(true)
{
}

QNetworkAccessManager *NetworkSession::get()
{
    if (!m_made) {
        m_made = true;
        m_session = std::exchange(m_make, {})();
    }
    return m_session.data();
}

void endRequestsInFlight(QNetworkAccessManager &session)
{
    // Those still waiting for a connection end first: otherwise each abort
    // below would free a connection for one of them.
    if (RequestSlots *pool = RequestSlots::existing(session))
        pool->close();
    // An aborted reply's coroutine may delete other replies as it ends.
    QList<QPointer<QNetworkReply>> replies;
    for (QNetworkReply *reply : session.findChildren<QNetworkReply *>())
        replies.append(reply);
    for (const QPointer<QNetworkReply> &reply : std::as_const(replies)) {
        if (reply && reply->isRunning())
            reply->abort();
    }
    // Waiters of the work that ended are woken through the application
    // object; nothing else queued is delivered here, since what it was for
    // may be half gone.
    if (QCoreApplication *application = QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(application, QEvent::MetaCall);
}

} // namespace orvella

#include "api/networksession.h"

#include <QNetworkAccessManager>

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

} // namespace orvella

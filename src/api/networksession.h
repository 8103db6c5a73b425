#pragma once

#include <QPointer>

#include <functional>

class QNetworkAccessManager;

namespace orvella {

// The program's one HTTP session, made when the first request needs it: a
// launch that shows the list kept from the last run draws its first frame
// without setting up the network stack.
class NetworkSession
{
public:
    // `make` runs once, when the first request is sent; the session it hands
    // back stays its maker's.
    explicit NetworkSession(std::function<QNetworkAccessManager *()> make);
    // A session made already.
    explicit NetworkSession(QNetworkAccessManager &made);

    NetworkSession(const NetworkSession &) = delete;
    NetworkSession &operator=(const NetworkSession &) = delete;

    // The session, made now if nothing has asked for it before; null once
    // its maker has let it go.
    QNetworkAccessManager *get();
    bool isMade() const { return m_made; }

private:
    std::function<QNetworkAccessManager *()> m_make;
    QPointer<QNetworkAccessManager> m_session;
    bool m_made = false;
};

// Ends every request of `session` still under way, for when the program lets
// the session go: deleting a reply never tells the coroutine awaiting it, which
// would stay suspended for ever. Aborted, each resumes with a cancel and ends,
// and the waiters its end woke through the application object run here too.
// Call it once the objects those coroutines served are gone, so that none of
// them starts anything new.
void endRequestsInFlight(QNetworkAccessManager &session);

} // namespace orvella

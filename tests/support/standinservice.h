#pragma once

#include "standinaccount.h"
#include "standinbriefings.h"
#include "standincredits.h"
#include "standinlist.h"
#include "standinpeople.h"
#include "standinrequest.h"
#include "standintokens.h"

#include <QHash>
#include <QHttpServer>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QHttpServerRequest;
class QHttpServerResponder;

namespace orvella::testsupport {

// The service, stood in on this machine: a real HTTP server on 127.0.0.1
// that keeps one user's list in memory and answers the endpoints the client
// uses. Tests read what reached it and script how it answers.
//
//     StandInService service;
//     QVERIFY(service.listen());
//     APIClient client(service.baseURL(), service.token(), &session);
//     service.scriptProcedure(u"setFocus"_s, StandInScript::respond(StandInReply::text(500, "boom")));
//     ... call the client ...
//     QCOMPARE(service.requests().last().procedure(), u"setFocus"_s);
//
// Each group of endpoints is a small installer (installStoreEndpoint, ...)
// that adds its routes; the constructor installs all of them.
class StandInService : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<StandInReply(const RecordedRequest &)>;

    enum class Auth {
        BearerToken, // the request must carry "Authorization: Bearer <token>"
        None,
    };

    explicit StandInService(const Clock *clock = nullptr, QObject *parent = nullptr);
    ~StandInService() override;

    // Listens on 127.0.0.1; port 0 takes a free one.
    bool listen(quint16 port = 0);
    quint16 port() const { return m_port; }
    // http://127.0.0.1:<port>, the client's base URL.
    QUrl baseURL() const;

    // The token every test client starts with. The service also accepts the
    // tokens it hands out later (sign-in, new connections) until revoked.
    const QString &token() const { return m_tokens.primary(); }
    void setToken(const QString &token) { m_tokens.setPrimary(token); }

    StandInList &list() { return m_list; }

    // What the service keeps besides the list; tests seed and read it.
    StandInTokens &tokens() { return m_tokens; }
    StandInAccount &account() { return m_account; }
    StandInBriefings &briefings() { return m_briefings; }
    StandInCredits &credits() { return m_credits; }
    StandInPeople &people() { return m_people; }

    void route(const QString &method, const QString &path, Handler handler, Auth auth = Auth::BearerToken);

    // Scripts: for one HTTP method and path, or for one procedure of the
    // store endpoint. A procedure's script is tried first.
    void script(const QString &method, const QString &path, StandInScript script);
    void scriptProcedure(const QString &procedure, StandInScript script);
    void clearScripts();

    // A service that is down refuses new connections and drops every
    // request on connections already open.
    void setDown(bool down);
    bool isDown() const { return m_down; }

    // Body bytes the streamed replies have sent so far, and how many of
    // them are still going (a stream ends when the client hangs up or its
    // bytes are all sent).
    qint64 streamedBytes() const { return m_streamedBytes; }
    int runningStreams() const { return m_runningStreams; }

    // Answers the requests a held script kept, in the order they came;
    // one whose client has hung up meanwhile gets nothing.
    void releaseHeld();
    // Requests a Hold script keeps, oldest first, and what becomes of one
    // when the test lets it go.
    enum class Release {
        Serve, // carried out and answered (carried out even when the client has gone)
        Refuse, // answered 400, nothing done
        Fail, // answered 503, nothing done
        DropUnserved, // the connection closed, nothing done
        DropServed, // carried out, then the connection closed before the answer
    };
    QList<RecordedRequest> heldRequests() const;
    void release(qsizetype index, Release how);

    const QList<RecordedRequest> &requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

Q_SIGNALS:
    void requestReceived();

private:
    struct Route
    {
        Handler handler;
        Auth auth;
    };

    void dispatch(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    std::optional<StandInScript> takeScript(const RecordedRequest &request);
    StandInReply answer(const RecordedRequest &request);
    void respondLater(std::chrono::milliseconds delay, const RecordedRequest &request,
                      std::optional<StandInReply> reply, QHttpServerResponder &&responder,
                      bool servedAfterHangUp = false);
    void startStream(const StandInStream &stream, const StandInReply &reply, QHttpServerResponder &&responder);

    QHttpServer m_server;
    StandInList m_list;
    StandInTokens m_tokens {QStringLiteral("standin-token")};
    StandInAccount m_account;
    StandInBriefings m_briefings;
    StandInCredits m_credits;
    StandInPeople m_people;
    quint16 m_port = 0;
    bool m_down = false;
    QHash<QString, Route> m_routes;
    QHash<QString, StandInScript> m_scripts;
    QHash<QString, StandInScript> m_procedureScripts;
    QList<RecordedRequest> m_requests;
    std::vector<std::shared_ptr<QHttpServerResponder>> m_waiting;
    struct Held
    {
        std::shared_ptr<QHttpServerResponder> responder;
        QPointer<QTcpSocket> socket;
        RecordedRequest request;
        std::optional<StandInReply> reply;
    };
    QList<Held> m_held;
    qint64 m_streamedBytes = 0;
    int m_runningStreams = 0;
};

// The store endpoint: "api/store" and "api/store/version".
void installStoreEndpoint(StandInService &service);

// Sign-in exchanges "api/auth/...", tokens "api/tokens", prompts "api/prompts".
void installAuthEndpoints(StandInService &service);
// "api/usage", "api/onboarded", "api/account/delete", "api/push/register".
void installAccountEndpoints(StandInService &service);
// "api/ai/briefing", ".../seen", "api/ai/dismiss", "api/ai/settings", "api/timezone".
void installBriefingEndpoints(StandInService &service);
void installCreditsEndpoint(StandInService &service);
void installPeopleEndpoint(StandInService &service);
void installShareEndpoint(StandInService &service);
void installSmartInsertEndpoint(StandInService &service);

} // namespace orvella::testsupport

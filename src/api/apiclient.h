#pragma once

#include "api/accountrecords.h"
#include "api/apierror.h"
#include "api/briefingrecords.h"
#include "api/creditrecords.h"
#include "api/httptransport.h"
#include "api/peoplerecords.h"
#include "api/replyenvelope.h"
#include "api/sharerecords.h"
#include "api/smartinsertrecords.h"
#include "api/tokenrecords.h"
#include "model/decodingerror.h"
#include "model/document.h"
#include "model/proposal.h"
#include "model/wirerule.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDate>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace orvella {

// The one road to the service: a base URL, the program's network session and
// the bearer token. Every endpoint is a coroutine of this class; calls of one
// client may run at the same time and finish in any order. A call fails by
// throwing APIError, or TransportError when no HTTP answer came back.
//
// A call never touches the client after its request has gone out, so a
// short-lived client may be dropped while its calls run.
class APIClient
{
public:
    APIClient(QUrl baseURL, std::optional<QString> token, QNetworkAccessManager *session,
              std::chrono::milliseconds timeout = HttpTransport::defaultTimeout,
              std::chrono::milliseconds deadline = HttpTransport::defaultDeadline);
    // The session is asked for when the first request goes out.
    APIClient(QUrl baseURL, std::optional<QString> token, NetworkSession &session,
              std::chrono::milliseconds timeout = HttpTransport::defaultTimeout,
              std::chrono::milliseconds deadline = HttpTransport::defaultDeadline);

    // A copy has credentials of its own, starting with this one's token: a
    // token given to either later is not the other's.
    APIClient(const APIClient &other);
    APIClient &operator=(const APIClient &other);
    APIClient(APIClient &&) noexcept = default;
    APIClient &operator=(APIClient &&) noexcept = default;
    ~APIClient() = default;

    // A client of the same account, for work beside this one's: it signs
    // with this client's credentials as they stand when each request goes
    // out, so a token cleared or replaced here withdraws its waiting requests
    // as well, and the answer to one it sent before the change is withdrawn
    // too (APIError::notConfigured), never handed to a later session.
    std::unique_ptr<APIClient> sameAccount() const;

    // The whole list may weigh more than any other reply: 10,000 items with
    // every field filled to its limit come to about 57 MiB (an ordinary
    // 10,000 to about 3.4 MiB).
    static constexpr qint64 loadReplyLimit = qint64(64) << 20;

    // The origin of this build's environment, or the placeholder that never resolves.
    static QUrl defaultBaseURL();
    static QUrl productionBaseURL();

    const QUrl &baseURL() const { return m_baseURL; }
    // How long a request may go without a sign of life before it is given up.
    std::chrono::milliseconds requestTimeout() const { return m_transport.timeout(); }

    // None clears the token. A request already on the wire keeps the token it
    // read; one still waiting for a connection is never sent once the token
    // it read has been cleared or replaced.
    void setToken(std::optional<QString> token);
    bool hasToken() const;

    // The base URL and the path joined by exactly one "/".
    static QUrl endpointURL(const QUrl &baseURL, const QString &path);

    // The whole list: the document, the saved server copy (the decoded record
    // written back, so it holds exactly what this client understood) and the
    // service's version of it (0 when the reply names none).
    struct LoadResult
    {
        Document document;
        QByteArray wire;
        qint64 version = 0;
    };

    // Store endpoint calls.
    QCoro::Task<Document> load();
    QCoro::Task<LoadResult> loadForSync();
    // The item edits answer the service's version after the change, when the
    // reply names one: a queue replayed after a crash compares against it.
    QCoro::Task<std::optional<qint64>> setDone(QString id, bool done);
    QCoro::Task<std::optional<qint64>> setFlagged(QString id, bool flagged);
    struct AddedItem
    {
        QString id;
        std::optional<qint64> version;
    };
    // The id the service gave the new item, and its version after it. Empty texts are not sent.
    QCoro::Task<AddedItem> addItem(QString title, std::optional<QString> note, Section section,
                                   std::optional<QDate> due, std::optional<QString> source, Priority priority,
                                   QList<ItemLink> links);
    // addItem's id alone.
    QCoro::Task<QString> add(QString title, std::optional<QString> note, Section section,
                             std::optional<QDate> due, std::optional<QString> source, Priority priority,
                             QList<ItemLink> links);
    // Sends every editable field; an absent or empty note, source or due day clears it.
    QCoro::Task<std::optional<qint64>> update(QString id, QString title, std::optional<QString> note,
                                              std::optional<QString> source, std::optional<QDate> due,
                                              Priority priority, QList<ItemLink> links);
    QCoro::Task<WireRule> createRule(RuleAction action, RuleField field, RuleOp op, QString value,
                                     std::optional<Section> target, QString reason);
    QCoro::Task<> updateSettings(bool hideDone);
    // Nothing when no update of the agent is pending.
    QCoro::Task<std::optional<Proposal>> loadProposal();
    QCoro::Task<qint64> version();
    QCoro::Task<> setRulePaused(QString id, bool paused);
    QCoro::Task<> deleteRule(QString id);
    // The version is read only from a reply that is an envelope naming one.
    QCoro::Task<std::optional<qint64>> deleteItem(QString id);
    QCoro::Task<std::optional<qint64>> restore(QString id);
    QCoro::Task<QStringList> setFocus(QStringList terms);
    QCoro::Task<> resolveProposal(QString createdAt, QList<int> accepted, QList<int> rejected,
                                  QMap<QString, QString> titleEdits);

    using Envelope = ReplyEnvelope;

    // Reads an envelope whose "result" must be present and not null, and
    // whose "version", when present and not null, must be a whole number.
    static Envelope readEnvelope(const QByteArray &body);
    // The reply of "load" read as readEnvelope() and the document's reading
    // would read it, straight from the bytes.
    static LoadResult readLoad(const QByteArray &body);

    // Maps an HTTP answer: the body of a 2xx reply, otherwise the error.
    static QByteArray bodyOfSuccess(const HttpResponse &response);

    // ---- Account-level endpoints: every endpoint besides the store endpoint ----
    //
    // Unless a call says otherwise it follows the request frame, and a 2xx
    // reply that does not read as its record fails with the reader's own
    // DecodingError (not APIError::decoding). The records live in their own
    // headers and go by these names here.

    using TokenInfo = orvella::TokenInfo;
    using Connections = orvella::Connections;
    using CreatedToken = orvella::CreatedToken;
    using RemotePrompt = orvella::RemotePrompt;
    using Usage = orvella::Usage;
    using DeleteAccountOutcome = orvella::DeleteAccountOutcome;
    using FindingKind = orvella::FindingKind;
    using BriefingFinding = orvella::BriefingFinding;
    using BriefingObservation = orvella::BriefingObservation;
    using BriefingBody = orvella::BriefingBody;
    using Briefing = orvella::Briefing;
    using BriefingRead = orvella::BriefingRead;
    using BriefingRefused = orvella::BriefingRefused;
    using HandledFinding = orvella::HandledFinding;
    using AISettings = orvella::AISettings;
    using Credits = orvella::Credits;
    using CreditLot = orvella::CreditLot;
    using CreditRun = orvella::CreditRun;
    using CreditsSnapshot = orvella::CreditsSnapshot;
    using Person = orvella::Person;
    using OutstandingInvite = orvella::OutstandingInvite;
    using PeopleProfile = orvella::PeopleProfile;
    using PeopleSnapshot = orvella::PeopleSnapshot;
    using MintedInvite = orvella::MintedInvite;
    using Connected = orvella::RedeemedInvite;
    using InviteLook = orvella::InviteLook;
    using PeopleRefusal = orvella::PeopleRefusal;
    using ShareInbox = orvella::ShareInbox;
    using Incoming = orvella::IncomingShare;
    using Returned = orvella::ReturnedShare;
    using ShareRefusal = orvella::ShareRefusal;
    using SmartDraft = orvella::SmartDraft;
    using SmartInsertRefusal = orvella::SmartInsertRefusal;
    using SmartInsertOutcome = orvella::SmartInsertOutcome;

    // Sign-in exchanges: they neither need nor send a token, and give the
    // bearer token for every later request. A 401 is still `unauthorised`.
    QCoro::Task<QString> pair(QString code);
    // `name` is sent only when it is present and not empty.
    QCoro::Task<QString> appleSignIn(QString identityToken, QString rawNonce, std::optional<QString> name,
                                     QString deviceName);
    QCoro::Task<QString> googleSignIn(QString code, QString codeVerifier, QString redirectURI,
                                      QString deviceName);

    // The account's tokens: AI connections and signed-in devices.
    QCoro::Task<Connections> listConnections();
    QCoro::Task<CreatedToken> createConnection(QString name);
    QCoro::Task<> revokeConnection(QString hash);

    // The service's sample prompts; no token needed or sent. Anything but a
    // 200 fails as a server error with status 0 and "prompts unavailable".
    QCoro::Task<QList<RemotePrompt>> samplePrompts();
    // The built-in prompts, shown until the service's arrive.
    static const QList<RemotePrompt> &bundledSamplePrompts();

    // A 428 is no failure: the service wants an Apple authorisation code.
    QCoro::Task<DeleteAccountOutcome> deleteAccount(std::optional<QString> appleCode, bool force);

    QCoro::Task<Usage> usage();
    QCoro::Task<bool> hasBeenWelcomed();
    QCoro::Task<> markWelcomed();

    // Briefings. `runBriefing` throws BriefingRefused when the service declines.
    QCoro::Task<BriefingRead> briefingRead();
    QCoro::Task<std::optional<Briefing>> briefing();
    QCoro::Task<> runBriefing();
    QCoro::Task<QList<Briefing>> briefingHistory();
    QCoro::Task<> markBriefingSeen();

    // Answers to findings. `finding` of an undismissal is the kind's text as
    // a HandledFinding carries it.
    QCoro::Task<> dismissFinding(QString target, FindingKind finding, std::optional<QString> disposition,
                                 std::optional<QString> briefingId);
    QCoro::Task<> undismissFinding(QString target, QString finding, std::optional<QString> briefingId);
    QCoro::Task<QList<HandledFinding>> handledFindings();

    QCoro::Task<AISettings> aiSettings();
    // Sends only what is given; answers the settings as the service now holds them.
    QCoro::Task<AISettings> setAISettings(HourChange scheduleHour, std::optional<bool> briefingEnabled,
                                          std::optional<QString> timezone);
    // Tells the service the device's time zone. Never fails: without a
    // token nothing is sent, and every failure is dropped.
    QCoro::Task<> seedTimeZone(QString identifier);

    // The balance, grants and runs; with a lot, the runs are that grant's.
    QCoro::Task<CreditsSnapshot> credits(std::optional<QString> lot);

    // People. A 400 or 429 whose body holds {"message"} throws PeopleRefusal.
    QCoro::Task<PeopleSnapshot> people();
    QCoro::Task<MintedInvite> mintInvite();
    QCoro::Task<Connected> redeemInvite(QString code);
    QCoro::Task<PeopleProfile> setDisplayName(QString name);
    QCoro::Task<> removePerson(QString id);
    QCoro::Task<> cancelInvite(QString hash);
    QCoro::Task<InviteLook> lookUpInvite(QString code);
    // The code of an invitation link ("https://<origin>/i/<code>" or "<scheme>://i/<code>"),
    // given as the text it arrived as.
    static std::optional<QString> inviteCode(const QString &link);

    // Sharing. A 400 or 429 whose body holds {"message"} throws ShareRefusal.
    QCoro::Task<ShareInbox> shareInbox();
    QCoro::Task<> sendTask(QString to, QString itemID, QString message);
    QCoro::Task<> acceptShared(QString id);
    QCoro::Task<> declineShared(QString id);
    QCoro::Task<> withdrawShared(QString id);
    QCoro::Task<> answerCompletion(QString id, bool agree);

    // Smart Add: the text goes out unchanged; a refusal is an outcome.
    QCoro::Task<SmartInsertOutcome> smartInsert(QString text);

    // Remote notifications of a device.
    QCoro::Task<> registerPush(QString deviceToken, QString environment, QMap<QString, bool> kinds,
                               qint64 dailyHour, QString timezone);
    QCoro::Task<> unregisterPush(QString deviceToken);

private:
    // The request frame: token check before anything else, URL, headers,
    // JSON body, and the status mapping. Returns the body of a 2xx reply.
    QCoro::Task<QByteArray> sendAuthorised(QByteArray method, QString path,
                                           std::optional<QByteArray> jsonBody,
                                           qint64 replyLimit = defaultReplyLimit);

    // The frame without its reply mapping, for endpoints whose statuses mean
    // more than the frame's. A signed request has the token check first and
    // then carries the bearer token; an unsigned one carries no header of
    // the client's own beyond those of `request`.
    enum class Signing {
        BearerToken,
        None,
    };
    QCoro::Task<HttpResponse> exchange(HttpRequest request, Signing signing);

    // A signed request whose reply `mapping` turns into the body of a success
    // (or throws), read as record R with the reader's own errors.
    using ReplyMapping = QByteArray (*)(const HttpResponse &);
    template<typename R>
    QCoro::Task<R> exchangeFor(HttpRequest request, ReplyMapping mapping)
    {
        const HttpResponse response = co_await exchange(std::move(request), Signing::BearerToken);
        co_return decodeRecordBytes<R>(mapping(response));
    }

    // Store-endpoint senders.
    QCoro::Task<QByteArray> post(QString method, QJsonArray args, qint64 replyLimit = defaultReplyLimit);
    QCoro::Task<QByteArray> sendIgnoringResult(QString method, QJsonArray args);
    QCoro::Task<Envelope> sendForEnvelope(QString method, QJsonArray args);

    // Sends a call and reads its "result" with `decode`, which throws
    // DecodingError when the value is not the expected record.
    template<typename T, typename Decode>
    QCoro::Task<T> send(QString method, QJsonArray args, Decode decode)
    {
        const Envelope envelope = co_await sendForEnvelope(std::move(method), std::move(args));
        try {
            co_return decode(envelope.result);
        } catch (const DecodingError &error) {
            throw APIError::decoding(error.within(QStringLiteral("result")).description());
        }
    }

    QUrl m_baseURL;
    // Shared with the requests waiting for a connection: none of them goes
    // out once it has changed.
    struct Credentials
    {
        std::optional<QString> token;
        quint64 changes = 0;
    };
    std::shared_ptr<Credentials> m_credentials;
    HttpTransport m_transport;
    // Whether the credentials are borrowed from the account's own client.
    // That client tells its sessions apart itself; a borrower cannot, so an
    // answer that comes back after a change is not handed to it.
    bool m_borrowsCredentials = false;
};

} // namespace orvella

// Signing in with a token, signing out, and deleting the account.

#include "api/errortext.h"
#include "api/keychain.h"
#include "store/failure.h"
#include "store/store.h"
#include "store/storelog.h"
#include "store/tokenparsing.h"

#include <QPointer>
#include <QScopeGuard>

#include <coroutine>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace orvella {

void Store::awaitToken()
{
    m_awaitingToken = true;
    assign(m_hasToken, true, &Store::hasTokenChanged);
}

// Suspends a coroutine of the store until the keyring has answered.
struct Store::TokenWait
{
    Store &store;

    bool await_ready() const noexcept { return !store.m_awaitingToken; }
    void await_suspend(std::coroutine_handle<> waiter) { store.m_tokenWaiters.push_back(waiter); }
    void await_resume() const noexcept {}
};

void Store::receiveToken(std::optional<QString> token)
{
    if (!m_awaitingToken)
        return;
    m_awaitingToken = false;
    m_client->setToken(std::move(token));
    assign(m_hasToken, m_client->hasToken(), &Store::hasTokenChanged);
    settleToken();
}

void Store::settleToken()
{
    m_awaitingToken = false;
    const QPointer self(this);
    const std::vector<std::coroutine_handle<>> waiters = std::exchange(m_tokenWaiters, {});
    for (const std::coroutine_handle<> waiter : waiters) {
        waiter.resume();
        if (!self)
            return;
    }
}

QCoro::Task<bool> Store::tokenReady()
{
    co_await TokenWait {*this};
    co_return m_hasToken;
}

QCoro::Task<std::unique_ptr<APIClient>> Store::accountClient()
{
    // Also when the store goes meanwhile: it answers its waiters while it still stands.
    co_await tokenReady();
    co_return m_client->sameAccount();
}

QCoro::Task<bool> Store::connectWithToken(QString text)
{
    const std::optional<QString> token = TokenParsing::extract(text);
    if (!token) {
        setLastError(
            u"That doesn't look like a token. Copy the token, or the connection URL, from the Connections page."_s);
        co_return false;
    }
    // Signing out, or in once more, while this sign-in is out cancels it:
    // its token is neither kept nor put back.
    const Session attempt(this);
    const quint64 signIn = ++m_signIns;
    const auto current = [&] {
        return attempt.current() && m_signIns == signIn;
    };
    // The token is tried on a client of its own: until it has worked, what
    // the store sends for the account signed in goes with that account's token.
    APIClient trial = *m_client;
    trial.setToken(*token);
    try {
        const APIClient::LoadResult loaded = co_await trial.loadForSync();
        if (!current())
            co_return false;
        // A failed keyring write leaves the program signed in for this run only.
        co_await m_keychain.store(*token);
        if (!current())
            co_return false;
        // What is still out for the account signed in before belongs to it.
        beginSession();
        const Session signedIn(this);
        m_client->setToken(*token);
        // However the loads below end, the sign-in is finished then.
        assign(m_finishingSignIn, true, &Store::finishingSignInChanged);
        const auto finished = qScopeGuard([self = QPointer(this)] {
            if (self)
                self->assign(self->m_finishingSignIn, false, &Store::finishingSignInChanged);
        });
        assign(m_hasToken, true, &Store::hasTokenChanged);
        adopt(loaded);
        // A keyring read still out answers for the account signed in over:
        // what waits for the token goes on with this one.
        if (m_awaitingToken) {
            settleToken();
            if (!signedIn.current())
                co_return true;
        }
        co_await refreshProposal();
        if (!signedIn.current())
            co_return true;
        co_await refreshLatestBriefing();
        if (!signedIn.current())
            co_return true;
        co_await refreshUsage();
        co_return true;
    } catch (const std::exception &error) {
        qCWarning(lcStore).noquote() << "signing in with a token failed:" << loggedReason(error);
        if (!current())
            co_return false;
        setLastError(errorText(error), Failure::originOf(error));
    }
    // The client signs with what the keyring holds, if anything.
    const std::optional<QString> stored = co_await m_keychain.readToken();
    if (current())
        m_client->setToken(stored);
    co_return false;
}

QCoro::Task<> Store::disconnectAccount()
{
    const QPointer self(this);
    // From here on, whatever comes back for the account signing out is
    // dropped; and once more after the reset, for work started meanwhile.
    beginSession();
    // Nothing more goes out under the account, though the keyring may take
    // its time to forget the token.
    m_client->setToken(std::nullopt);
    const bool forgotten = co_await m_keychain.deleteToken();
    if (!self)
        co_return;
    beginSession();
    assign(m_hasToken, false, &Store::hasTokenChanged);
    // A keyring read still out answers for the account signed out: ignored.
    settleToken();
    assign(m_document, Document {}, &Store::documentChanged);
    assign(m_proposal, std::nullopt, &Store::proposalChanged);
    m_listView.setSelection(std::nullopt);
    // The search and filters were the signed-out session's: the next
    // account starts from its whole list.
    m_listView.clearFilters();
    assign(m_lastError, std::nullopt, &Store::lastErrorChanged);
    m_sync.forget();
    m_baseline.reset();
    m_unsavedWire.reset();
    assign(m_lastSyncedAt, std::nullopt, &Store::lastSyncedAtChanged);
    assign(m_isOffline, false, &Store::isOfflineChanged);
    assign(m_pendingConflict, std::nullopt, &Store::pendingConflictChanged);
    // Nothing of the account signed out may show up for the next one.
    assign(m_usage, std::nullopt, &Store::usageChanged);
    assign(m_sharedWaiting, qint64(0), &Store::sharedWaitingChanged);
    assign(m_needsWelcome, std::nullopt, &Store::needsWelcomeChanged);
    assign(m_limitMessage, std::nullopt, &Store::limitMessageChanged);
    assign(m_latestBriefingAt, std::nullopt, &Store::latestBriefingAtChanged);
    assign(m_briefingUnread, false, &Store::briefingUnreadChanged);
    stopWatchingForBriefing();
    m_landedBriefing.reset();
    assign(m_briefingJustLanded, false, &Store::briefingJustLandedChanged);
    m_keptWithoutCopy = false;
    m_disk.clear();
    // Signed out all the same; only the next start would find the token.
    if (!forgotten)
        setLastError(u"Signed out, but the keyring kept the access token, so the next start may sign in again."_s,
                     ErrorOrigin::ThisComputer);
}

QCoro::Task<Store::AccountDeletion> Store::deleteAccount(std::optional<QString> appleCode, bool force)
{
    if (!co_await tokenReady())
        co_return AccountDeletion::Failed;
    const QPointer self(this);
    const Session session(this);
    try {
        const DeleteAccountOutcome outcome = co_await m_client->deleteAccount(std::move(appleCode), force);
        if (!self)
            co_return AccountDeletion::Failed;
        if (std::holds_alternative<AppleAuthRequired>(outcome))
            co_return AccountDeletion::AppleAuthRequired;
        // An account signed in meanwhile is not the one deleted: it stays.
        if (session.current())
            co_await disconnectAccount();
        co_return AccountDeletion::Deleted;
    } catch (const std::exception &error) {
        qCWarning(lcStore).noquote() << "deleting the account failed:" << loggedReason(error);
        if (!session.current())
            co_return AccountDeletion::Failed;
        const Failure failure = Failure::of(error);
        setLastError(failure.serviceMessage(), failure.origin);
    }
    co_return AccountDeletion::Failed;
}

void Store::clearError()
{
    setLastError(std::nullopt);
}

} // namespace orvella

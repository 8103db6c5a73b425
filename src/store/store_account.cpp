// Signing in with a token, signing out, and deleting the account.

#include "api/errortext.h"
#include "api/keychain.h"
#include "store/failure.h"
#include "store/store.h"
#include "store/tokenparsing.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace orvella {

QCoro::Task<bool> Store::connectWithToken(QString text)
{
    const std::optional<QString> token = TokenParsing::extract(text);
    if (!token) {
        setLastError(
            u"That doesn't look like a token. Copy the token, or the connection URL, from the Connections page."_s);
        co_return false;
    }
    const QPointer self(this);
    m_client->setToken(*token);
    try {
        const APIClient::LoadResult loaded = co_await m_client->loadForSync();
        if (!self)
            co_return false;
        // A failed keyring write leaves the program signed in for this run only.
        co_await m_keychain.store(*token);
        if (!self)
            co_return false;
        assign(m_hasToken, true, &Store::hasTokenChanged);
        adopt(loaded);
        co_await refreshProposal();
        if (!self)
            co_return true;
        co_await refreshLatestBriefing();
        if (!self)
            co_return true;
        co_await refreshUsage();
        co_return true;
    } catch (const std::exception &error) {
        if (!self)
            co_return false;
        setLastError(errorText(error));
    }
    // The token that did not work gives way to the one the keyring holds, if any.
    const std::optional<QString> stored = co_await m_keychain.readToken();
    if (self)
        m_client->setToken(stored);
    co_return false;
}

QCoro::Task<> Store::disconnectAccount()
{
    const QPointer self(this);
    co_await m_keychain.deleteToken();
    if (!self)
        co_return;
    m_client->setToken(std::nullopt);
    assign(m_hasToken, false, &Store::hasTokenChanged);
    assign(m_document, Document {}, &Store::documentChanged);
    assign(m_proposal, std::nullopt, &Store::proposalChanged);
    assign(m_selection, std::nullopt, &Store::selectionChanged);
    assign(m_lastError, std::nullopt, &Store::lastErrorChanged);
    setQueue({});
    m_syncedWire.reset();
    m_decodedBaseline.reset();
    m_syncedVersion = 0;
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
    assign(m_briefingJustLanded, false, &Store::briefingJustLandedChanged);
    m_strikes.clear();
    m_setAsideNotice.reset();
    m_disk.clear();
}

QCoro::Task<Store::AccountDeletion> Store::deleteAccount(std::optional<QString> appleCode, bool force)
{
    const QPointer self(this);
    try {
        const DeleteAccountOutcome outcome = co_await m_client->deleteAccount(std::move(appleCode), force);
        if (!self)
            co_return AccountDeletion::Failed;
        if (std::holds_alternative<AppleAuthRequired>(outcome))
            co_return AccountDeletion::AppleAuthRequired;
        co_await disconnectAccount();
        co_return AccountDeletion::Deleted;
    } catch (const std::exception &error) {
        if (!self)
            co_return AccountDeletion::Failed;
        setLastError(Failure::of(error).serviceMessage());
    }
    co_return AccountDeletion::Failed;
}

void Store::clearError()
{
    setLastError(std::nullopt);
}

} // namespace orvella

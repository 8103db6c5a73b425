// Account-level facts several screens show: shared tasks waiting, usage, the
// welcome sheet, the newest briefing. None of them ever shows an error.

#include "store/store.h"

#include "platform/spawn.h"
#include "store/storelog.h"

namespace orvella {

// Keeps small account facts current through the client. Most methods wait for the token, send one
// request and log a failure instead of showing it; the refreshes also drop a reply whose session
// has ended. The two that dismiss something change the local flag first and tell the service
// afterwards. A briefing watch runs from startBriefing to watchForBriefing, then by timer tick to
// checkForBriefing, which ends the watch or restarts the timer.
QCoro::Task<> Store::refreshShared()
{
    if (!co_await tokenReady())
        co_return;
    // Taken after the token wait, since a sign-in can begin a new session and then resume the
    // waiters: a session noted earlier would be stale and its reply dropped.
    const Session session(this);
    try {
        const ShareInbox inbox = co_await m_client->shareInbox();
        if (session.current())
            assign(m_sharedWaiting, qint64(inbox.count()), &Store::sharedWaitingChanged);
    } catch (const std::exception &error) {
        qCWarning(lcStore).noquote() << "refreshing the shared flag failed:" << loggedReason(error);
    }
}

QCoro::Task<> Store::refreshUsage()
{
    if (!co_await tokenReady())
        co_return;
    const Session session(this);
    try {
        Usage reply = co_await m_client->usage();
        if (session.current())
            assign(m_usage, std::optional(std::move(reply)), &Store::usageChanged);
    } catch (const std::exception &error) {
        qCWarning(lcStore).noquote() << "refreshing the usage failed:" << loggedReason(error);
    }
}

QCoro::Task<> Store::refreshWelcome()
{
    if (!co_await tokenReady())
        co_return;
    const Session session(this);
    try {
        const bool welcomed = co_await m_client->hasBeenWelcomed();
        // Stays unset until the service has answered, so unknown differs from no; a failed read
        // leaves the former value.
        if (session.current())
            assign(m_needsWelcome, std::optional(!welcomed), &Store::needsWelcomeChanged);
    } catch (const std::exception &error) {
        qCWarning(lcStore).noquote() << "refreshing the welcome flag failed:" << loggedReason(error);
    }
}

QCoro::Task<> Store::dismissWelcome()
{
    // Not put back when the request fails; a later refreshWelcome takes the service's answer
    // again.
    assign(m_needsWelcome, std::optional(false), &Store::needsWelcomeChanged);
    if (!co_await tokenReady())
        co_return;
    try {
        co_await m_client->markWelcomed();
    } catch (const std::exception &error) {
        qCWarning(lcStore).noquote() << "dismissing the welcome failed:" << loggedReason(error);
    }
}

QCoro::Task<> Store::markBriefingSeen()
{
    if (!m_briefingUnread)
        co_return;
    // Cleared before the first wait, so a second call meanwhile returns above without another
    // request.
    assign(m_briefingUnread, false, &Store::briefingUnreadChanged);
    if (!co_await tokenReady())
        co_return;
    try {
        co_await m_client->markBriefingSeen();
    } catch (const std::exception &error) {
        qCWarning(lcStore).noquote() << "marking the briefing seen failed:" << loggedReason(error);
    }
}

QCoro::Task<> Store::refreshLatestBriefing()
{
    co_await readLatestBriefing();
}

// Empty without a token, after a session change or on failure. A successful read without a
// briefing still returns a value, and clears the stored time.
QCoro::Task<std::optional<BriefingRead>> Store::readLatestBriefing()
{
    if (!co_await tokenReady())
        co_return std::nullopt;
    const Session session(this);
    try {
        BriefingRead read = co_await m_client->briefingRead();
        if (!session.current())
            co_return std::nullopt;
        const std::optional<QDateTime> createdAt =
            read.briefing ? std::optional(read.briefing->createdAt) : std::nullopt;
        assign(m_latestBriefingAt, createdAt, &Store::latestBriefingAtChanged);
        assign(m_briefingUnread, read.unread, &Store::briefingUnreadChanged);
        co_return std::optional(std::move(read));
    } catch (const std::exception &error) {
        qCWarning(lcStore).noquote() << "refreshing the latest briefing failed:" << loggedReason(error);
    }
    co_return std::nullopt;
}

QCoro::Task<> Store::startBriefing()
{
    const Session session(this);
    // Not caught here: a failure goes to the caller and no watch starts.
    co_await m_client->runBriefing();
    if (session.current())
        watchForBriefing(m_latestBriefingAt);
}

void Store::watchForBriefing(std::optional<QDateTime> newerThan)
{
    // The new number makes a check still out for an earlier watch discard its result.
    ++m_briefingWatch;
    m_briefingWatchedOver = std::move(newerThan);
    m_briefingWatchSession = m_session;
    m_briefingChecksLeft = 24;
    assign(m_briefingRunning, true, &Store::briefingRunningChanged);
    m_briefingCheck.start(m_timings.briefingCheck);
}

void Store::briefingCheckTick()
{
    // The account that asked has signed out meanwhile: its watch ends unheard.
    if (m_session != m_briefingWatchSession)
        return;
    spawn(this, checkForBriefing(m_briefingWatch));
}

QCoro::Task<> Store::checkForBriefing(quint64 watch)
{
    const Session session(this);
    std::optional<BriefingRead> read = co_await readLatestBriefing();
    if (!session.current() || m_briefingWatch != watch)
        co_return; // stopped, replaced by a newer watch, or the store is gone
    // Any different time counts, not just a later one; with no briefing before, the first one
    // lands. A failed read leaves the time alone and normally just uses up a check.
    if (m_latestBriefingAt && m_latestBriefingAt != m_briefingWatchedOver) {
        // Kept before it is told, for whatever shows the briefing when it hears.
        m_landedBriefing = std::move(read);
        assign(m_briefingJustLanded, true, &Store::briefingJustLandedChanged);
        // Counting from 24, checks 1 to 23 restart the timer; the 24th reaches 0 and ends the
        // watch quietly.
        assign(m_briefingRunning, false, &Store::briefingRunningChanged);
    } else if (--m_briefingChecksLeft > 0) {
        m_briefingCheck.start(m_timings.briefingCheck);
    } else {
        assign(m_briefingRunning, false, &Store::briefingRunningChanged);
    }
}

void Store::stopWatchingForBriefing()
{
    // Stopping the timer cannot recall a check already awaiting its reply; the changed number
    // does.
    ++m_briefingWatch;
    m_briefingCheck.stop();
    assign(m_briefingRunning, false, &Store::briefingRunningChanged);
}

void Store::clearBriefingLanded()
{
    m_landedBriefing.reset();
    assign(m_briefingJustLanded, false, &Store::briefingJustLandedChanged);
}

} // namespace orvella

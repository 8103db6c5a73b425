// Account-level facts several screens show: shared tasks waiting, usage, the
// welcome sheet, the newest briefing. None of them ever shows an error.

#include "store/store.h"

#include "store/storelog.h"

#include <QCoroTimer>

namespace orvella {

QCoro::Task<> Store::refreshShared()
{
    if (!co_await tokenReady())
        co_return;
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
        if (session.current())
            assign(m_needsWelcome, std::optional(!welcomed), &Store::needsWelcomeChanged);
    } catch (const std::exception &error) {
        qCWarning(lcStore).noquote() << "refreshing the welcome flag failed:" << loggedReason(error);
    }
}

QCoro::Task<> Store::dismissWelcome()
{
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
    if (!co_await tokenReady())
        co_return;
    const Session session(this);
    try {
        const BriefingRead read = co_await m_client->briefingRead();
        if (!session.current())
            co_return;
        const std::optional<QDateTime> createdAt =
            read.briefing ? std::optional(read.briefing->createdAt) : std::nullopt;
        assign(m_latestBriefingAt, createdAt, &Store::latestBriefingAtChanged);
        assign(m_briefingUnread, read.unread, &Store::briefingUnreadChanged);
    } catch (const std::exception &error) {
        qCWarning(lcStore).noquote() << "refreshing the latest briefing failed:" << loggedReason(error);
    }
}

QCoro::Task<> Store::startBriefing()
{
    const Session session(this);
    co_await m_client->runBriefing();
    if (session.current())
        watchForBriefing(m_latestBriefingAt);
}

void Store::watchForBriefing(std::optional<QDateTime> newerThan)
{
    const quint64 watch = ++m_briefingWatch;
    assign(m_briefingRunning, true, &Store::briefingRunningChanged);
    runBriefingWatch(watch, std::move(newerThan));
}

QCoro::Task<> Store::runBriefingWatch(quint64 watch, std::optional<QDateTime> newerThan)
{
    const Session session(this);
    const auto period = m_timings.briefingCheck;
    for (int check = 0; check < 24; ++check) {
        co_await QCoro::sleepFor(period);
        if (!session.current() || m_briefingWatch != watch)
            co_return; // stopped, replaced by a newer watch, or the store is gone
        co_await refreshLatestBriefing();
        if (!session.current() || m_briefingWatch != watch)
            co_return;
        if (m_latestBriefingAt && m_latestBriefingAt != newerThan) {
            assign(m_briefingJustLanded, true, &Store::briefingJustLandedChanged);
            break;
        }
    }
    // Only the watch still in charge may say that no watch runs.
    if (session.current() && m_briefingWatch == watch)
        assign(m_briefingRunning, false, &Store::briefingRunningChanged);
}

void Store::stopWatchingForBriefing()
{
    ++m_briefingWatch;
    assign(m_briefingRunning, false, &Store::briefingRunningChanged);
}

void Store::clearBriefingLanded()
{
    assign(m_briefingJustLanded, false, &Store::briefingJustLandedChanged);
}

} // namespace orvella

// Account-level facts several screens show: shared tasks waiting, usage, the
// welcome sheet, the newest briefing. None of them ever shows an error.

#include "store/store.h"

#include <QCoroTimer>
#include <QPointer>

namespace orvella {

QCoro::Task<> Store::refreshShared()
{
    const QPointer self(this);
    try {
        const ShareInbox inbox = co_await m_client->shareInbox();
        if (self)
            assign(m_sharedWaiting, qint64(inbox.count()), &Store::sharedWaitingChanged);
    } catch (const std::exception &) {
    }
}

QCoro::Task<> Store::refreshUsage()
{
    const QPointer self(this);
    try {
        Usage reply = co_await m_client->usage();
        if (self)
            assign(m_usage, std::optional(std::move(reply)), &Store::usageChanged);
    } catch (const std::exception &) {
    }
}

QCoro::Task<> Store::refreshWelcome()
{
    const QPointer self(this);
    try {
        const bool welcomed = co_await m_client->hasBeenWelcomed();
        if (self)
            assign(m_needsWelcome, std::optional(!welcomed), &Store::needsWelcomeChanged);
    } catch (const std::exception &) {
    }
}

QCoro::Task<> Store::dismissWelcome()
{
    assign(m_needsWelcome, std::optional(false), &Store::needsWelcomeChanged);
    try {
        co_await m_client->markWelcomed();
    } catch (const std::exception &) {
    }
}

QCoro::Task<> Store::markBriefingSeen()
{
    if (!m_briefingUnread)
        co_return;
    assign(m_briefingUnread, false, &Store::briefingUnreadChanged);
    try {
        co_await m_client->markBriefingSeen();
    } catch (const std::exception &) {
    }
}

QCoro::Task<> Store::refreshLatestBriefing()
{
    const QPointer self(this);
    try {
        const BriefingRead read = co_await m_client->briefingRead();
        if (!self)
            co_return;
        const std::optional<QDateTime> createdAt =
            read.briefing ? std::optional(read.briefing->createdAt) : std::nullopt;
        assign(m_latestBriefingAt, createdAt, &Store::latestBriefingAtChanged);
        assign(m_briefingUnread, read.unread, &Store::briefingUnreadChanged);
    } catch (const std::exception &) {
    }
}

QCoro::Task<> Store::startBriefing()
{
    const QPointer self(this);
    co_await m_client->runBriefing();
    if (self)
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
    const QPointer self(this);
    const auto period = m_timings.briefingCheck;
    for (int check = 0; check < 24; ++check) {
        co_await QCoro::sleepFor(period);
        if (!self || m_briefingWatch != watch)
            co_return; // stopped, replaced by a newer watch, or the store is gone
        co_await refreshLatestBriefing();
        if (!self || m_briefingWatch != watch)
            co_return;
        if (m_latestBriefingAt && m_latestBriefingAt != newerThan) {
            assign(m_briefingJustLanded, true, &Store::briefingJustLandedChanged);
            break;
        }
    }
    // Only the watch still in charge may say that no watch runs.
    if (self && m_briefingWatch == watch)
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

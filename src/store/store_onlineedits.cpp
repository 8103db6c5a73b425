// Edits that work against the service directly and are never queued: the
// hide-done setting, restoring a deleted item, the standing rules and the
// focus terms. Those shown early undo their own field when refused.

#include "store/failure.h"
#include "store/store.h"
#include "store/storelog.h"

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

qsizetype indexOfRule(const QList<Rule> &rules, const QString &id)
{
    const auto found =
        std::find_if(rules.cbegin(), rules.cend(), [&](const Rule &rule) { return rule.id() == id; });
    return found == rules.cend() ? -1 : found - rules.cbegin();
}

} // namespace

QCoro::Task<> Store::setHideDone(bool hideDone)
{
    if (!co_await tokenReady())
        co_return;
    const Session session(this);
    const bool previous = m_document.settings.hideDone;
    changeDocument([&](Document &document) { document.settings.hideDone = hideDone; });
    std::optional<Failure> failure;
    try {
        co_await client().updateSettings(hideDone);
        if (!session.current())
            co_return;
        co_await reload();
        co_return;
    } catch (const std::exception &error) {
        qCWarning(lcSync).noquote() << "saving hide-done failed:" << loggedReason(error);
        failure = Failure::of(error);
    }
    if (!session.current())
        co_return;
    // Out of reach, the new flag stays; the next copy taken brings the service's.
    if (failure->unreachable) {
        setOffline(true);
        co_return;
    }
    changeDocument([&](Document &document) { document.settings.hideDone = previous; });
    setLastError(failure->text, failure->origin);
}

QCoro::Task<> Store::undoDelete(QString id)
{
    // A delete that never left the queue is simply taken back, offline too.
    if (withdrawQueuedDelete(id))
        co_return;
    if (!co_await tokenReady())
        co_return;
    if (m_isOffline)
        co_return;
    const Session session(this);
    std::optional<Failure> failure;
    try {
        std::function<bool()> mayGo = [this, id, session] {
            return session.current() && !withdrawQueuedDelete(id) && !m_isOffline;
        };
        const bool restored = co_await m_sync.restoreInLine(id, std::move(mayGo));
        if (!restored || !session.current())
            co_return;
        // The item comes back with the load, not before.
        co_await reload();
        co_return;
    } catch (const std::exception &error) {
        qCWarning(lcSync).noquote() << "undoing a delete failed:" << loggedReason(error);
        failure = Failure::of(error);
    }
    if (session.current())
        noteFailure(*failure);
}

bool Store::withdrawQueuedDelete(const QString &id)
{
    if (!m_sync.withdrawQueuedDelete(id))
        return false;
    showRebuilt();
    return true;
}

QCoro::Task<> Store::setRulePaused(Rule rule, bool paused)
{
    if (!co_await tokenReady())
        co_return;
    const QString id = rule.id();
    const qsizetype index = indexOfRule(m_document.rules, id);
    if (index < 0)
        co_return;
    const auto statusFor = [](bool pause) {
        return pause ? RuleStatus::Paused : RuleStatus::Active;
    };
    // What the service holds as far as we know: the status to fall back to.
    RuleStatus confirmed = m_document.rules[index].status;
    changeDocument([&](Document &document) { document.rules[index].status = statusFor(paused); });
    // One request per rule: two racing ones could land in either order and a
    // failed one would put back a status that is stale by then. The request
    // that is out sends the latest wish when it ends.
    if (const auto running = m_rulePauseWishes.find(id); running != m_rulePauseWishes.end()) {
        *running = paused;
        co_return;
    }
    m_rulePauseWishes.insert(id, std::nullopt);
    const QPointer<Store> self(this);
    const Session session(this);
    std::optional<Failure> failure;
    for (;;) {
        failure.reset();
        try {
            co_await client().setRulePaused(id, paused);
            confirmed = statusFor(paused);
        } catch (const std::exception &error) {
            qCWarning(lcSync).noquote() << "pausing a rule failed:" << loggedReason(error);
            failure = Failure::of(error);
        }
        if (!self)
            co_return;
        if (!session.current()) {
            m_rulePauseWishes.remove(id);
            co_return;
        }
        const std::optional<bool> wish = m_rulePauseWishes.take(id);
        if (!wish || statusFor(*wish) == confirmed || indexOfRule(m_document.rules, id) < 0)
            break;
        m_rulePauseWishes.insert(id, std::nullopt);
        paused = *wish;
    }
    if (!failure) {
        co_await refresh(false);
        co_return;
    }
    // The list may have changed meanwhile: the rule is looked up again, and it
    // gets back the status the service last accepted, whichever was requested.
    if (const qsizetype now = indexOfRule(m_document.rules, id); now >= 0)
        changeDocument([&](Document &document) { document.rules[now].status = confirmed; });
    setLastError(failure->text, failure->origin);
}

QCoro::Task<bool> Store::createRule(RuleAction action, RuleField field, RuleOp op, QString value,
                                    std::optional<Section> target, QString reason)
{
    // Taken before the keyring has answered: a sign-out meanwhile ends the
    // rule with the account it was written for.
    const Session session(this);
    // Without a token the client refuses the call, and the failure says so.
    co_await tokenReady();
    if (!session.current())
        co_return false;
    std::optional<Failure> failure;
    try {
        const WireRule created =
            co_await client().createRule(action, field, op, std::move(value), target, std::move(reason));
        if (!session.current())
            co_return false;
        appendRule(Rule::fromWire(created));
        co_return true;
    } catch (const std::exception &error) {
        qCWarning(lcSync).noquote() << "creating a rule failed:" << loggedReason(error);
        failure = Failure::of(error);
    }
    if (!session.current())
        co_return false;
    // A refusal carries the service's own words.
    setLastError(failure->serviceMessage(), failure->origin);
    co_return false;
}

QCoro::Task<> Store::deleteRule(Rule rule)
{
    if (!co_await tokenReady())
        co_return;
    const qsizetype index = indexOfRule(m_document.rules, rule.id());
    if (index < 0)
        co_return;
    const Session session(this);
    const Rule removed = m_document.rules[index];
    changeDocument([&](Document &document) { document.rules.removeAt(index); });
    std::optional<Failure> failure;
    try {
        co_await client().deleteRule(rule.id());
        co_return;
    } catch (const std::exception &error) {
        qCWarning(lcSync).noquote() << "deleting a rule failed:" << loggedReason(error);
        failure = Failure::of(error);
    }
    if (!session.current())
        co_return;
    // A refresh may have brought the rule back meanwhile, or shortened the list.
    if (indexOfRule(m_document.rules, rule.id()) < 0) {
        changeDocument([&](Document &document) {
            document.rules.insert(std::min(index, document.rules.size()), removed);
        });
    }
    setLastError(failure->text, failure->origin);
}

QCoro::Task<> Store::setFocus(QStringList terms)
{
    if (!co_await tokenReady())
        co_return;
    const Session session(this);
    const QStringList previous = m_document.focus;
    changeDocument([&](Document &document) { document.focus = terms; });
    std::optional<Failure> failure;
    try {
        QStringList held = co_await client().setFocus(terms);
        if (session.current())
            changeDocument([&](Document &document) { document.focus = std::move(held); });
        co_return;
    } catch (const std::exception &error) {
        qCWarning(lcSync).noquote() << "saving the focus failed:" << loggedReason(error);
        failure = Failure::of(error);
    }
    if (!session.current())
        co_return;
    changeDocument([&](Document &document) { document.focus = previous; });
    setLastError(failure->text, failure->origin);
}

} // namespace orvella

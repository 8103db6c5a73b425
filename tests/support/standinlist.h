#pragma once

#include "platform/clock.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvella::testsupport {

// One user's list as the stand-in service keeps it: plain JSON objects in
// the service's own shapes, so that nothing of the client's reading code is
// used to build what the client then reads. Every change bumps the version.
class StandInList
{
public:
    explicit StandInList(const Clock *clock = nullptr);

    // The whole list document as "load" returns it (deleted items included).
    QJsonObject document() const;

    qint64 version() const { return m_version; }
    void setVersion(qint64 version) { m_version = version; }
    void bump() { ++m_version; }

    // Seeding. Missing required fields are filled in the way the service
    // would (id, channel "self", priority "medium", status "open", origin
    // "user", no links, created now); the stored item is returned. Seeding
    // does not bump the version.
    QJsonObject seedItem(QJsonObject fields);
    QJsonObject seedRule(QJsonObject fields);
    void setFocus(QStringList focus) { m_focus = std::move(focus); }
    void setHideDone(bool hideDone) { m_hideDone = hideDone; }
    // The agent's pending update: {"created_at", "agent", "summary", "deltas"}.
    void setProposal(std::optional<QJsonObject> proposal) { m_proposal = std::move(proposal); }
    // An update of `count` new tasks, each with a reason, as an agent that
    // read a large mailbox would send.
    void proposeAdditions(int count);

    QList<QJsonObject> &items() { return m_items; }
    const QList<QJsonObject> &items() const { return m_items; }
    QList<QJsonObject> &rules() { return m_rules; }
    const QList<QJsonObject> &rules() const { return m_rules; }
    QList<QJsonObject> &rejections() { return m_rejections; }
    const QStringList &focus() const { return m_focus; }
    bool hideDone() const { return m_hideDone; }
    const std::optional<QJsonObject> &proposal() const { return m_proposal; }

    QJsonObject *findItem(const QString &id);
    QJsonObject *findRule(const QString &id);
    std::optional<QJsonObject> item(const QString &id) const;
    std::optional<QJsonObject> rule(const QString &id) const;

    QString newItemId() { return QStringLiteral("i-") + QString::number(++m_lastItemId); }
    QString newRuleId() { return QStringLiteral("r-") + QString::number(++m_lastRuleId); }
    QString newRejectionId() { return QStringLiteral("x-") + QString::number(++m_lastRejectionId); }
    // "now" as the service writes timestamps: RFC 3339 in UTC with milliseconds.
    QString now() const;

    // A small list for the local demo: a few items in each section, a rule,
    // focus terms and a pending update from the agent.
    void seedDemo();

private:
    const Clock *m_clock;
    QList<QJsonObject> m_items;
    QList<QJsonObject> m_rules;
    QList<QJsonObject> m_rejections;
    QList<QJsonObject> m_suppressions;
    QStringList m_focus;
    bool m_hideDone = false;
    std::optional<QJsonObject> m_proposal;
    qint64 m_version = 1;
    int m_lastItemId = 0;
    int m_lastRuleId = 0;
    int m_lastRejectionId = 0;
};

} // namespace orvella::testsupport

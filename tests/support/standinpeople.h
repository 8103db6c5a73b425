#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace orvella::testsupport {

// The people the stand-in account is connected with, its open invitations
// and the invitations other people made that it may redeem; and the tasks
// sent between them. Everything is the service's own JSON.
struct StandInPeople
{
    // {"suggestion", "needs_name"} and, once chosen, "display_name".
    QJsonObject profile {{QStringLiteral("suggestion"), QStringLiteral("Sam")},
                         {QStringLiteral("needs_name"), true}};
    // {"id", "name", "connected_at", "invited_by_me"}
    QList<QJsonObject> people;

    // The user's own open invitations; the code stays with the service.
    struct Invite
    {
        QString code;
        QString createdAt;
        QString expiresAt;
    };
    QList<Invite> invites;
    // At most this many open at once; the next one is refused.
    qsizetype maxOpenInvites = 5;

    // Invitations other people made, by code.
    struct ForeignInvite
    {
        QString inviterName;
        QString state; // "ok", "used" or "expired"
    };
    QHash<QString, ForeignInvite> foreignInvites;

    QString origin = QStringLiteral("https://orvella.example");
    qint64 ttlDays = 7;

    // Shared tasks: {"id", "from", "item", "message"?, "created_at"} waiting
    // for the user; {"id", "from", "title", "item_id", "completed_at"} the
    // recipient completed; {"id", "to", "item_id", "message"} the user sent.
    QList<QJsonObject> incoming;
    QList<QJsonObject> returned;
    QList<QJsonObject> sent;

    QJsonObject seedPerson(const QString &name, bool invitedByMe, const QString &now);
    // A code another person minted; returns it.
    QString seedForeignInvite(const QString &inviterName, const QString &state = QStringLiteral("ok"));
    QJsonObject seedIncoming(const QString &from, const QJsonObject &item, const QString &now);
    QJsonObject seedReturned(const QString &from, const QString &title, const QString &itemId,
                             const QString &now);

    const QJsonObject *person(const QString &id) const;
    QString newId(const QString &prefix) { return prefix + QString::number(++lastId); }

    int lastId = 0;
};

} // namespace orvella::testsupport

#pragma once

// The people the user is connected with, the invitations that connect them,
// and the service's refusals of those actions.

#include "api/replytimestamps.h"
#include "model/cappedtext.h"
#include "model/wirejson.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace orvella {

struct Person
{
    QString id; // its identity; also the recipient of a shared task
    QString name;
    QDateTime connectedAt;
    bool invitedByMe; // the user made the invitation that connected them

    static constexpr std::string_view wireName = "Person";
    static constexpr auto fields = std::tuple {
        field("id", &Person::id),
        field<NameText>("name", &Person::name),
        field<PeopleTimestamp>("connected_at", &Person::connectedAt),
        field("invited_by_me", &Person::invitedByMe),
    };
};

// An invitation the user made that is still open. Only its hash travels.
struct OutstandingInvite
{
    QString codeHash; // its identity; what cancelling takes
    QDateTime createdAt;
    QDateTime expiresAt;

    const QString &id() const { return codeHash; }

    static constexpr std::string_view wireName = "OutstandingInvite";
    static constexpr auto fields = std::tuple {
        field("code_hash", &OutstandingInvite::codeHash),
        field<PeopleTimestamp>("created_at", &OutstandingInvite::createdAt),
        field<PeopleTimestamp>("expires_at", &OutstandingInvite::expiresAt),
    };
};

// The user's own entry.
struct PeopleProfile
{
    std::optional<QString> displayName {}; // none until the user sets one
    QString suggestion; // a name the service proposes while none is set
    bool needsName;

    static constexpr std::string_view wireName = "PeopleProfile";
    static constexpr auto fields = std::tuple {
        // Whole: the name field starts from them, and saving sends them back.
        field("display_name", &PeopleProfile::displayName),
        field("suggestion", &PeopleProfile::suggestion),
        field("needs_name", &PeopleProfile::needsName),
    };
};

struct PeopleSnapshot
{
    PeopleProfile profile;
    QList<Person> people;
    QList<OutstandingInvite> invites;
    QString origin; // the web origin invitation links are built on
    qint64 ttlDays; // how long a new invitation stays valid

    static constexpr std::string_view wireName = "PeopleSnapshot";
    static constexpr auto fields = std::tuple {
        field("profile", &PeopleSnapshot::profile),  field("people", &PeopleSnapshot::people),
        field("invites", &PeopleSnapshot::invites),  field("origin", &PeopleSnapshot::origin),
        field<CountNumber>("ttl_days", &PeopleSnapshot::ttlDays),
    };
};

// A new invitation code, in clear this once.
struct MintedInvite
{
    QString code;
    QDateTime expiresAt;

    // The invitation link on `origin` (the snapshot's origin).
    QString url(const QString &origin) const;
    // The invitation text: the sentence, a line feed, then the link.
    QString message(const QString &origin) const;

    static constexpr std::string_view wireName = "MintedInvite";
    static constexpr auto fields = std::tuple {
        field("code", &MintedInvite::code),
        field<PeopleTimestamp>("expires_at", &MintedInvite::expiresAt),
    };
};

// What redeeming a code did.
struct RedeemedInvite
{
    Person person;
    bool already; // the two were connected before

    static constexpr std::string_view wireName = "Connected";
    static constexpr auto fields = std::tuple {
        field("person", &RedeemedInvite::person),
        field("already", &RedeemedInvite::already),
    };
};

// What a code would do if redeemed.
struct InviteLook
{
    QString state; // "ok", "own", "connected", "used", "expired", or anything else
    std::optional<QString> inviterName {};

    bool isOpen() const { return state == u"ok"; }
    // The sentence to show when the code cannot be used; none when it can.
    std::optional<QString> refusal() const;

    static constexpr std::string_view wireName = "InviteLook";
    static constexpr auto fields = std::tuple {
        field("state", &InviteLook::state),
        field<NameText>("inviter_name", &InviteLook::inviterName),
    };
};

// The service refused a people action in words meant for the user.
class PeopleRefusal : public std::exception
{
public:
    PeopleRefusal(QString message, std::optional<QString> reason);

    const QString &message() const { return m_message; }
    // The service's short code; carried, not interpreted.
    const std::optional<QString> &reason() const { return m_reason; }

    const char *what() const noexcept override { return m_utf8.constData(); }

    friend bool operator==(const PeopleRefusal &a, const PeopleRefusal &b)
    {
        return a.m_message == b.m_message && a.m_reason == b.m_reason;
    }

private:
    QString m_message;
    std::optional<QString> m_reason;
    QByteArray m_utf8;
};

} // namespace orvella

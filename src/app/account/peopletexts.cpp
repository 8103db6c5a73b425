/*
 * Turns invitation and person records into the sentences the people screens show, and settles a
 * few choices about which text to use or whether there is any. The functions keep no state: the
 * result follows from the arguments, the default locale and the local time zone. Only the row of
 * an outstanding invitation looks beyond its own record, to the other invitations, and it builds
 * on the plain expiry line.
 */
#include "app/account/peopletexts.h"

#include "model/abbreviateddate.h"
#include "model/peoplewords.h"
#include "model/shorttime.h"
#include "model/whitespace.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella::PeopleTexts {

QString connectedLine(const Person &person, const QLocale &locale)
{
    return PeopleWords::connectedLine(abbreviatedDate(person.connectedAt, locale), person.invitedByMe);
}

QString expiresLine(const OutstandingInvite &invite, const QLocale &locale)
{
    return u"Expires "_s + abbreviatedDate(invite.expiresAt, locale);
}

QString inviteRowLine(const OutstandingInvite &invite, const QList<OutstandingInvite> &all,
                      const std::optional<QString> &shownCode, const QLocale &locale)
{
    QString line = expiresLine(invite, locale);
    // Days are compared in local time. At UTC+2, 22:30 UTC on 3 May and 09:00 UTC on 4 May both
    // fall on 4 May, so both rows get a time.
    const QDate day = invite.expiresAt.toLocalTime().date();
    const bool sharesItsDay = std::any_of(all.cbegin(), all.cend(), [&](const OutstandingInvite &other) {
        // The invitation is normally in `all` itself; without the hash test it would match its own
        // day.
        return other.codeHash != invite.codeHash && other.expiresAt.toLocalTime().date() == day;
    });
    if (sharesItsDay)
        line += u", "_s + shortTime(locale, invite.expiresAt.toLocalTime().time());
    if (shownCode)
        line += u" \u00B7 "_s + *shownCode;
    return line;
}

bool stillOut(const MintedInvite &minted, const QList<OutstandingInvite> &invites)
{
    // The match is on the exact instant: a difference of one millisecond counts as another
    // invitation.
    return std::any_of(invites.cbegin(), invites.cend(), [&minted](const OutstandingInvite &invite) {
        return invite.expiresAt == minted.expiresAt;
    });
}

QString lifetimeLine(qint64 ttlDays)
{
    return u"Works once \u00B7 lasts %1 days"_s.arg(ttlDays);
}

QString mintedNotice(const QString &code, const QString &lifetime)
{
    return invitationHeading.toString() + u": "_s + code + (lifetime.isEmpty() ? QString() : u", "_s + lifetime);
}

QString removeTitle(const QString &name)
{
    return u"Remove "_s + name + u"?"_s;
}

QString prefilledName(const QString &field, const PeopleProfile &profile)
{
    if (!field.isEmpty())
        return field;
    return profile.displayName.value_or(profile.suggestion);
}

bool hasText(const QString &field)
{
    return !Whitespace::trimmedHorizontally(field).isEmpty();
}

QString incomingLine(const QString &from, const std::optional<QString> &message)
{
    if (!message)
        return from + u" sent this"_s;
    return from + u" \u2014 "_s + *message;
}

QString returnedLine(const QString &from)
{
    return from + u" says this is done"_s;
}

} // namespace orvella::PeopleTexts

#pragma once

// The words of the people screens that depend on a value, and the small
// decisions behind their buttons, kept free of widgets so they can be checked
// on their own.

#include "api/peoplerecords.h"
#include "api/sharerecords.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

namespace orvella::PeopleTexts {

inline constexpr QStringView tryAgain = u"That did not work. Try again in a moment.";
inline constexpr QStringView mintFailed = u"Couldn't make an invite just now.";
inline constexpr QStringView redeemFailed = u"Couldn't use that code just now.";
inline constexpr QStringView loadFailed = u"Couldn't load people.";
inline constexpr QStringView removeMessage =
    u"It ends for both of you. Either of you can invite the other again.";
inline constexpr QStringView invitationHeading = u"Send this to them";
inline constexpr QStringView nameHeading = u"The name people see";
// Said to a reader once the name is saved: the field shows no change.
inline constexpr QStringView nameSaved = u"Name saved";
inline constexpr QStringView invitesHeading = u"INVITES OUT";
inline constexpr QStringView inboxHeading = u"FROM PEOPLE";
// The lists under those headings as a reader names them: in words, where the
// screen's capitals would be read letter by letter or shouted.
inline constexpr QStringView invitesListName = u"Invites out";
inline constexpr QStringView inboxListName = u"From people";
inline constexpr QStringView sendPlaceholder = u"Why, in one line (optional)";
inline constexpr QStringView sendHint =
    u"It waits on their Updates until they accept. Your copy stays here, in Waiting.";

// "Connected <date> · you invited them" / "· they invited you".
QString connectedLine(const Person &person, const QLocale &locale = QLocale());
// "Expires <date>".
QString expiresLine(const OutstandingInvite &invite, const QLocale &locale = QLocale());
// A row of the invitations still out, told apart from the others: with the
// time where another expires the same day, and with the code where it is
// the invitation shown above ("Expires <date>, <time> · <code>").
QString inviteRowLine(const OutstandingInvite &invite, const QList<OutstandingInvite> &all,
                      const std::optional<QString> &shownCode, const QLocale &locale = QLocale());
// Whether the invitation just made is among those the service lists as out;
// the two are matched by their expiry, which the service gives both.
bool stillOut(const MintedInvite &minted, const QList<OutstandingInvite> &invites);
// "Works once · lasts 7 days".
QString lifetimeLine(qint64 ttlDays);
// A new invitation as a reader hears it, in the words the block shows:
// "Send this to them: <code>, Works once · lasts 7 days", without the
// lifetime while none is known.
QString mintedNotice(const QString &code, const QString &lifetime);
// "Remove Sam?"
QString removeTitle(const QString &name);

// What a reload puts into the display-name field: a field holding anything at
// all (spaces too) keeps it; an empty one takes the profile's name, also an
// empty name, and only without a name the service's suggestion.
QString prefilledName(const QString &field, const PeopleProfile &profile);
// Whether a name or a code holds more than spaces and tabs; line breaks count
// as text.
bool hasText(const QString &field);

// The second line of an inbox card: "Sam sent this", "Sam — pls", and for a
// task that came back "Sam says this is done".
QString incomingLine(const QString &from, const std::optional<QString> &message);
QString returnedLine(const QString &from);

} // namespace orvella::PeopleTexts

#pragma once

// The fixed words of the people screens, the invitation link and message, and
// the line under a connected person: pure text, built the same way wherever
// it is shown.

#include <QString>
#include <QStringView>

namespace orvella::PeopleWords {

// The path of an invitation link before its code.
inline constexpr QStringView invitePath = u"/i/";

inline constexpr QStringView title = u"People";
inline constexpr QStringView openLabel = u"People you are connected to";
inline constexpr QStringView invite = u"Invite someone";
inline constexpr QStringView copyMessage = u"Copy invitation";
inline constexpr QStringView copied = u"Copied";
inline constexpr QStringView enterCode = u"Enter a code";
inline constexpr QStringView connect = u"Connect";
inline constexpr QStringView remove = u"Remove";
inline constexpr QStringView cancelInvite = u"Cancel";
inline constexpr QStringView openInApp = u"Open in the app";
inline constexpr QStringView getTheApp = u"Get the app";
inline constexpr QStringView continueOnWeb = u"Continue in the browser";
inline constexpr QStringView blurb =
    u"People you can send things to. They see the name you choose here \u2014 not your email, not your "
    u"list, not anything else.";
inline constexpr QStringView empty =
    u"Nobody yet. Invite someone and you will be able to send things to each other.";
inline constexpr QStringView namePromptTitle = u"What should people call you?";
inline constexpr QStringView namePromptBody =
    u"This is the name the people you connect with will see. It does not have to be unique, and you can "
    u"change it whenever you like.";
inline constexpr QStringView namePlaceholder = u"Your name";

// The origin without any trailing "/", then "/i/", then the code as it is
// (neither escaped nor checked).
QString inviteURL(const QString &origin, const QString &code);

// The invitation sentence, one line feed, then the link as it is.
QString inviteMessage(const QString &url);

// "Connected <date> · you invited them" (or "· they invited you"); the date
// comes formatted and goes in as it is.
QString connectedLine(const QString &date, bool invitedByMe);

} // namespace orvella::PeopleWords

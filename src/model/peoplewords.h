#pragma once

// The invitation link and message of the people screen: pure text, built the
// same way wherever an invitation is made.

#include <QString>
#include <QStringView>

namespace orvella::PeopleWords {

// The path of an invitation link before its code.
inline constexpr QStringView invitePath = u"/i/";

// The origin without any trailing "/", then "/i/", then the code as it is
// (neither escaped nor checked).
QString inviteURL(const QString &origin, const QString &code);

// The invitation sentence, one line feed, then the link as it is.
QString inviteMessage(const QString &url);

} // namespace orvella::PeopleWords

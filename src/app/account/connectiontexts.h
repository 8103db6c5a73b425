#pragma once

// The words of the connections pane: the rows' subtitles, the confirmation
// before a token is revoked, the failure lines and the section titles. Pure
// functions, so every text is checked without a window.

#include "api/tokenrecords.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace orvella::ConnectionTexts {

// The verbs of the two lists' revoke actions.
QString revokeLabel(); // "Revoke", AI connections
QString signOutLabel(); // "Sign out", devices

// The token's name, or "Untitled" when it has none.
QString displayName(const TokenInfo &token);
// The badge on the row of the token this computer is signed in with.
QString thisComputerBadge();

// "created <date> · last used <date>", "· never used" when it never was; an
// unreadable creation time leaves the first part empty.
QString subtitle(const TokenInfo &token, const QLocale &locale = QLocale());
// What stands between the subtitle's parts; a narrow row breaks the line there.
QString subtitleSeparator();
// The trash button's tool tip for a list whose verb is `revokeLabel`.
QString revokeToolTip(const QString &revokeLabel);

// What the confirmation before a revocation says and offers.
struct RevokeConfirmation
{
    QString title;
    QString message;
    QString action; // the destructive button

    friend bool operator==(const RevokeConfirmation &, const RevokeConfirmation &) = default;
};
// Revoking this computer's own token signs it out, and signing out drops
// the edits still waiting to be sent: `unsentEdits` of them are named then.
RevokeConfirmation revokeConfirmation(const TokenInfo &token, qint64 unsentEdits);
// "1 change not yet sent will be lost.", "N changes not yet sent will be lost."
QString unsentEditsWarning(qint64 count);

// The failure lines. A description from the service is cut to a readable length.
QString mintFailure(const QString &description);
QString revokeFailure(const TokenInfo &token, const QString &description);
// A token the service no longer holds (revoked elsewhere meanwhile), named as its row was.
QString alreadyRevoked(const TokenInfo &token);
QString cappedDescription(const QString &description);

// Section titles with their counts, e.g. "AI connections — 1 of 3".
QString connectionsTitle(qsizetype count, qint64 max);
QString devicesTitle(qsizetype count, qint64 max);
// Shown in place of the row for a new connection once every slot is taken.
QString slotsFullNotice(qint64 max);

// The one-time token sheet's title.
QString sheetTitle(const QString &name);

} // namespace orvella::ConnectionTexts

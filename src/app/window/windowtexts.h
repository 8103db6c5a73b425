#pragma once

// The main window's own words and the small rules that build them, apart
// from any widget so they can be checked on their own.

#include <QString>

#include <optional>

namespace orvella::WindowTexts {

inline constexpr char16_t appName[] = u"Orvella";

// What is due, as the title shows it after the program's name.
QString subtitle(int due, int late);
// "Orvella", then the subtitle when there is one.
QString title(const std::optional<QString> &subtitle);

inline constexpr char16_t conflictTitle[] = u"The online copy changed while you were offline";
inline constexpr char16_t conflictMessage[] =
    u"Keeping your edits replays them on top of the online copy — unrelated online changes survive. "
    u"Keeping the online version discards your offline edits.";
QString keepMineButton(qint64 queuedEdits);
inline constexpr char16_t keepOnlineButton[] = u"Keep the online version";

inline constexpr char16_t errorAlertTitle[] = u"Couldn't reach the server";
// The error alert's title where the service is not at fault: a reply that
// arrived but could not be read, or this computer's files or keyring.
inline constexpr char16_t replyAlertTitle[] = u"The service's reply couldn't be read";
inline constexpr char16_t thisComputerAlertTitle[] = u"A problem on this computer";
// A link chip, menu entry or button whose link no browser could take.
inline constexpr char16_t noBrowserTitle[] = u"No web browser could be opened";
inline constexpr char16_t noBrowserMessage[] = u"Set a default browser and try again.";
inline constexpr char16_t limitAlertTitle[] = u"That didn't save";
inline constexpr char16_t alertButton[] = u"OK";

// A service's text in an alert: a raw error page may be megabytes long, so
// it is cut, never inside a character, and marked as cut.
inline constexpr qsizetype alertTextLimit = 2048;
QString alertText(const QString &text);

// The deleted item's name on the undo toast: long titles keep their first
// 47 characters and an ellipsis.
QString undoLabel(const QString &title);

inline constexpr char16_t undoButton[] = u"Undo";

// Said once a task added from the quick-add row went where the list's view
// does not show it: its name, the group it went to (as the list heads it),
// and what hides it, the filters on or the Today view.
QString addedOutOfView(const QString &title, const QString &group, bool filtered);

inline constexpr char16_t welcomeBriefingsLabel[] = u"the Briefing pane";
inline constexpr char16_t nothingSelected[] = u"Nothing selected";

} // namespace orvella::WindowTexts

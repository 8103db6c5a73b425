#pragma once

#include "app/window/mainwindowstate.h"
#include "model/proposal.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace orvella {

// What the main window's toolbar says, from the values it shows.
namespace ToolbarTexts {

inline constexpr char16_t show[] = u"Show";
inline constexpr char16_t today[] = u"Today";
inline constexpr char16_t all[] = u"All";
inline constexpr char16_t showHelp[] = u"Show only what's due today, or everything";
inline constexpr char16_t newTask[] = u"New Task";
inline constexpr char16_t newTaskHelp[] = u"Add a task with the full form (Ctrl+N)";
inline constexpr char16_t smartAdd[] = u"Smart Add";
inline constexpr char16_t smartAddHelp[] =
    u"Turn whatever you've copied into a task — fields filled in for you";
inline constexpr char16_t people[] = u"People";
inline constexpr char16_t peopleHelp[] = u"People you can send tasks to";
inline constexpr char16_t refresh[] = u"Refresh";
inline constexpr char16_t settingsMenu[] = u"Connections, Rules and Settings";
inline constexpr char16_t connections[] = u"Connections…";
inline constexpr char16_t rules[] = u"Rules…";
inline constexpr char16_t settings[] = u"Settings…";

// "3 suggested" while the pending update has lines, else "AI Assistant".
QString aiLabel(const std::optional<Proposal> &proposal);
// The label is drawn in the AI colour exactly when it counts suggestions.
bool aiLabelTinted(const std::optional<Proposal> &proposal);
// Names the agent while an update is pending (whatever its number of lines).
QString aiHelp(const std::optional<Proposal> &proposal);
// The tab the AI button opens: the updates while one is pending.
AIPaneTab aiTab(const std::optional<Proposal> &proposal);

// "Last refreshed" and the time of day in the locale's short form; "Refresh" before any.
QString refreshHelp(const std::optional<QDateTime> &lastRefresh, const QLocale &locale = QLocale());

QString detailsLabel(bool paneOpen);
QString detailsHelp(bool paneOpen);

} // namespace ToolbarTexts

} // namespace orvella

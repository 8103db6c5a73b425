#pragma once

#include "api/smartinsertrecords.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace orvella {

class ClientFactory;
class MainWindowState;

// Smart Add: the copied text drafted into a new task by the service, or
// split locally when the service makes no draft. It only fills and opens the
// window's new-task form; the user adds from there.
namespace SmartAdd {

inline constexpr char16_t copyFirst[] = u"Copy some text first — Smart Add turns it into a task for you.";
inline constexpr char16_t unreachable[] = u"Smart Add could not be reached, so this was pasted as it came.";
inline constexpr char16_t couldNotRun[] = u"Smart Add could not run just now, so this was pasted as it came.";

// How much of the clipboard's text Smart Add keeps, in characters: enough
// to tell a long paste and to split it locally, little enough that a copied
// file of many megabytes costs nothing more than a page of text.
inline constexpr qsizetype copiedKeep = 4 * SmartInsert::maxInputChars;

// How much of the clipboard is read, in bytes: copiedKeep characters of
// any script.
inline constexpr qsizetype copiedBytes = 16 * copiedKeep;

// The first copiedKeep characters of `copied`; never splits one.
QString keptOfCopied(const QString &copied);

// "Long paste — only the first 1000 characters were read."
QString longPasteNotice();
// The notice for a refusal; `cap` is the month's allowance the refusal names.
QString message(SmartInsertRefusal refusal, qint64 cap);

// Drafts `copied` (the clipboard's text, none when it holds no text) into the
// window's form; `cut` says the clipboard held more than `copied`. Busy from
// before the keyring is read until the form opens; a window closed meanwhile
// is left alone. Never throws.
QCoro::Task<> run(MainWindowState &state, const ClientFactory &clients, std::optional<QString> copied,
                  bool cut = false);

} // namespace SmartAdd

} // namespace orvella

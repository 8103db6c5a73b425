#pragma once

#include <QPointer>

#include <functional>

class QWidget;

namespace orvella {

class AlertDialog;
class ItemDetail;

// What the user is about to do that would drop an unsaved edit.
enum class Leaving { Quit, SignOut };

// Asks over `window` what becomes of the editor's unsaved edit before the
// user quits or signs out: Save hands it to the store (queued on disk
// before the request goes) and quits, or signs out once the service has it
// (a refusal, or an edit only queued on this computer, keeps the user signed
// in and says why; `stay` runs then),
// Discard leaves without it, Cancel stays with the edit as it was. The window comes forward to ask. Returns
// the question, or null where there is nothing unsaved to ask about (then
// nothing is done: the caller leaves).
AlertDialog *askAboutUnsavedEdit(QWidget &window, ItemDetail &editor, Leaving leaving, std::function<void()> leave,
                                 std::function<void()> stay);

namespace LeavingTexts {
QString title(const QString &taskTitle, Leaving leaving);
inline constexpr char16_t message[] = u"What you typed has not been saved.";
inline constexpr char16_t save[] = u"Save";
inline constexpr char16_t discard[] = u"Discard";
inline constexpr char16_t cancel[] = u"Cancel";
inline constexpr char16_t waitsTitle[] = u"Your edit is saved on this computer but hasn't reached the service yet.";
inline constexpr char16_t waitsMessage[] =
    u"You are still signed in: signing out now would lose it. It is sent as soon as the service can be reached.";
} // namespace LeavingTexts

} // namespace orvella

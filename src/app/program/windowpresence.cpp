#include "app/program/windowpresence.h"

#include "app/context/preferences.h"
#include "app/program/activationreturn.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

namespace orvella {

WindowPresence::WindowPresence(const Preferences &preferences, std::function<bool()> trayAvailable,
                               bool canLeaveTaskbar, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_trayAvailable(std::move(trayAvailable))
    , m_canLeaveTaskbar(canLeaveTaskbar)
{
    connect(&preferences, &Preferences::showInDockChanged, this, &WindowPresence::applyAll);
}

Presence WindowPresence::current() const
{
    return presenceFor(m_preferences.showInDock(), m_trayAvailable && m_trayAvailable(), m_canLeaveTaskbar);
}

void WindowPresence::attach(QWidget *window)
{
    m_windows.removeAll(nullptr);
    m_windows.append(window);
    apply(*window, current());
}

void WindowPresence::applyAll()
{
    m_windows.removeAll(nullptr);
    const Presence presence = current();
    // A window whose flags change is hidden and shown again, and meanwhile
    // the window manager hands the focus to another one: the window the user
    // is in (the settings, whose switch was just pressed) gets it back, the
    // keyboard on the control it was on.
    const QPointer<QWidget> active = QApplication::activeWindow();
    const QPointer<QWidget> focused = active ? active->focusWidget() : nullptr;
    const bool keyboardMoved = active && active->testAttribute(Qt::WA_KeyboardFocusChange);
    bool reshown = false;
    for (const QPointer<QWidget> &window : std::as_const(m_windows))
        reshown = apply(*window, presence) || reshown;
    if (reshown && active && active->isVisible())
        ActivationReturn::arrange(*active, focused, keyboardMoved);
}

bool WindowPresence::apply(QWidget &window, const Presence &presence)
{
    // On X11 a tool window has no taskbar entry of its own.
    const bool tool = !presence.inTaskbar;
    bool reshown = false;
    if (window.windowFlags().testFlag(Qt::Tool) != tool) {
        const bool shown = window.isVisible();
        reshown = shown;
        window.setWindowFlag(Qt::Tool, tool);
        // Changing the flags hides a window; it comes back where it was,
        // without being raised or given focus.
        if (shown) {
            window.setAttribute(Qt::WA_ShowWithoutActivating, true);
            window.show();
            window.setAttribute(Qt::WA_ShowWithoutActivating, false);
        }
    }
    if (auto *main = qobject_cast<QMainWindow *>(&window)) {
        if (QWidget *menu = main->menuWidget())
            menu->setVisible(presence.menuBar);
    }
    return reshown;
}

} // namespace orvella

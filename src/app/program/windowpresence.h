#pragma once

#include "app/context/presence.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace orvella {

class Preferences;

// Keeps every window it is given in the presence the preference asks for,
// also when the preference changes while the window is open. A change never
// brings a window forward, and leaves the active one active.
class WindowPresence : public QObject
{
    Q_OBJECT

public:
    WindowPresence(const Preferences &preferences, std::function<bool()> trayAvailable, bool canLeaveTaskbar,
                   QObject *parent = nullptr);

    Presence current() const;
    // Call before the window is first shown.
    void attach(QWidget *window);

    // Applies the presence anew, as when the tray comes or goes.
    void applyAll();

    // Whether `window` was shown and had to be shown anew.
    static bool apply(QWidget &window, const Presence &presence);

private:
    const Preferences &m_preferences;
    std::function<bool()> m_trayAvailable;
    bool m_canLeaveTaskbar;
    QList<QPointer<QWidget>> m_windows;
};

} // namespace orvella

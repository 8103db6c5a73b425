#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace orvella {

class Preferences;

// How a window shows itself besides its content.
struct Presence
{
    // A taskbar entry of its own.
    bool inTaskbar = true;
    // The window's menu bar.
    bool menuBar = true;

    friend bool operator==(const Presence &, const Presence &) = default;
};

// "Show in taskbar" off keeps the program in the tray alone: no taskbar
// entry where the window system lets a window leave it (X11) and no menu
// bar. Without a tray the switch changes nothing: the program would
// otherwise have no visible place at all.
Presence presenceFor(bool showInTaskbar, bool trayAvailable, bool canLeaveTaskbar);

// The switch's tool tip, which says when it has no effect.
QString showInTaskbarToolTip(bool trayAvailable);

// Keeps every window it is given in the presence the preference asks for,
// also when the preference changes while the window is open. A change never
// brings a window forward.
class WindowPresence : public QObject
{
    Q_OBJECT

public:
    WindowPresence(const Preferences &preferences, std::function<bool()> trayAvailable, bool canLeaveTaskbar,
                   QObject *parent = nullptr);

    Presence current() const;
    // Call before the window is first shown.
    void attach(QWidget *window);

    static void apply(QWidget &window, const Presence &presence);

private:
    void applyAll();

    const Preferences &m_preferences;
    std::function<bool()> m_trayAvailable;
    bool m_canLeaveTaskbar;
    QList<QPointer<QWidget>> m_windows;
};

} // namespace orvella

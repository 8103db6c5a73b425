#pragma once

// A window given the keyboard, as a click on it would. Qt's own wait for an
// active window gives up at once where the platform does not promise
// activation (Wayland: the compositor grants it on its own time, or on a real
// input) and reports the window merely shown as active; this waits for the
// window to be active in fact.
//
// Active to the application, not only to the platform: Qt's Wayland plugin
// counts the window active as soon as the compositor says so, but makes it
// the application's active window only after a round trip to the compositor.
// Until then `QWidget::isActiveWindow()` holds while no window shortcut
// reaches the window, as none does in a window that is not active.

#include "patience.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace orvella::testsupport {

inline bool becameActive(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitFor(
        [window] {
            // A popup is never the active window: it has the keyboard while on top.
            const bool active = window->windowType() == Qt::Popup ? QApplication::activePopupWidget() == window
                                                                  : QApplication::activeWindow() == window;
            return active && window->windowHandle() && window->windowHandle()->isExposed();
        },
        patienceMs);
}

} // namespace orvella::testsupport

#pragma once

// A window given the keyboard, as a click on it would. Qt's own wait for an
// active window gives up at once where the platform does not promise
// activation (Wayland: the compositor grants it on its own time, or on a real
// input) and reports the window merely shown as active; this waits for the
// window to be active in fact.

#include "patience.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace orvella::testsupport {

inline bool becameActive(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitFor(
        [window] {
            return window->isActiveWindow() && window->windowHandle() && window->windowHandle()->isExposed();
        },
        patienceMs);
}

} // namespace orvella::testsupport

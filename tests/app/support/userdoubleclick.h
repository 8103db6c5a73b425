#pragma once

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace orvella::testsupport {

// A double-click as the user makes it: two presses and releases handed to
// the window, from which Qt makes the press, release, press, double-click
// and release a widget sees. QTest's double-click on a widget sends a lone
// double-click event, with no press before it and no release after.
inline void doubleClickAsAUser(QWidget *widget, QPoint at)
{
    QWidget *top = widget->window();
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, at));
}

} // namespace orvella::testsupport

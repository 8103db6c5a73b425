#pragma once

// The main window as the program builds it, over a fixture's store, shown at
// a size and exposed before a test touches it.

#include "app/window/listsnapshot.h"
#include "app/window/mainwindow.h"
#include "app/window/mainwindowfactory.h"

#include <QPointer>
#include <QSize>
#include <QTest>

#include <memory>

namespace orvella::testsupport {

template <typename Fixture>
MainWindow &showMainWindow(Fixture &fixture, std::unique_ptr<ListSnapshot> &snapshot, QPointer<MainWindow> &built,
                           QSize size = MainWindow::defaultSize)
{
    snapshot = std::make_unique<ListSnapshot>(*fixture.store, fixture.clock);
    built = qobject_cast<MainWindow *>(createMainWindow(fixture.appContext(), *snapshot));
    if (!built)
        qFatal("the factory built no main window");
    built->resize(size);
    built->show();
    if (!QTest::qWaitForWindowExposed(built))
        qFatal("the main window did not show");
    return *built;
}

} // namespace orvella::testsupport

#pragma once

// The main window as the program builds it, over a fixture's store, shown at
// a size and exposed before a test touches it.

#include "app/window/listsnapshot.h"
#include "app/window/mainwindow.h"
#include "app/window/mainwindowfactory.h"
#include "app/window/overlayholder.h"
#include "app/window/splitview.h"
#include "patience.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QEvent>
#include <QNetworkReply>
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

// What a user sees once nothing moves any more: every request answered (and
// none sent on the loop's next turn), no pane or overlay easing, and the
// layouts and repaints those asked for done.
template<typename Fixture>
bool windowSettled(const Fixture &fixture, const QWidget &window)
{
    const auto still = [&] {
        if (!fixture.session->template findChildren<QNetworkReply *>().isEmpty())
            return false;
        for (const SplitView *split : window.findChildren<SplitView *>()) {
            if (split->isMoving())
                return false;
        }
        for (const OverlayHolder *holder : window.findChildren<OverlayHolder *>()) {
            if (holder->isMoving())
                return false;
        }
        for (const QAbstractAnimation *animation : window.findChildren<QAbstractAnimation *>()) {
            if (animation->state() == QAbstractAnimation::Running)
                return false;
        }
        return true;
    };
    return QTest::qWaitFor(
        [&] {
            if (!still())
                return false;
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return still();
        },
        patienceMs);
}

} // namespace orvella::testsupport

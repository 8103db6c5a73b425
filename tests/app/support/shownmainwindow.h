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
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QNetworkReply>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTest>

#include <memory>
#include <optional>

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

// Where every shown widget of every shown window lies: a widget appearing,
// going or moving changes it.
inline QList<QRect> shownGeometry()
{
    QList<QRect> shown;
    for (const QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        shown << top->geometry();
        for (const QWidget *widget : top->findChildren<QWidget *>()) {
            if (widget->isVisible())
                shown << QRect(widget->mapTo(top, QPoint(0, 0)), widget->size());
        }
    }
    return shown;
}

// Waits until `still` holds and turns of the loop in a row move no shown
// widget. A layout hands a changed size to the layout above it on the loop's
// next turn, so a label that wraps deep in a window takes several turns to
// reach its height; one that only passes a new size up moves nothing on its
// own turn, hence more than one quiet turn.
template<typename Still>
bool layoutsSettled(Still still)
{
    constexpr int quietTurns = 3;
    int quiet = 0;
    std::optional<QList<QRect>> last;
    return QTest::qWaitFor(
        [&] {
            if (!still()) {
                quiet = 0;
                last.reset();
                return false;
            }
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QList<QRect> now = shownGeometry();
            quiet = still() && last == now ? quiet + 1 : 0;
            last = std::move(now);
            return quiet >= quietTurns;
        },
        patienceMs);
}

inline bool layoutsSettled()
{
    return layoutsSettled([] { return true; });
}

// What a user sees once nothing moves any more: every request answered (and
// none sent on the loop's next turn), no pane or overlay easing, and the
// layouts and repaints those asked for done.
template<typename Fixture>
bool windowSettled(const Fixture &fixture, const QWidget &window)
{
    return layoutsSettled([&] {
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
    });
}

} // namespace orvella::testsupport

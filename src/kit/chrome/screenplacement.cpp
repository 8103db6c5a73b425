#include "kit/chrome/screenplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace orvella {

QRect keptOnArea(const QRect &frame, const QRect &area)
{
    QRect kept = frame;
    // Right and bottom first, so a window larger than the area ends at its top left.
    if (kept.right() > area.right())
        kept.moveRight(area.right());
    if (kept.bottom() > area.bottom())
        kept.moveBottom(area.bottom());
    if (kept.left() < area.left())
        kept.moveLeft(area.left());
    if (kept.top() < area.top())
        kept.moveTop(area.top());
    return kept;
}

QPoint popupPosition(const QRect &anchor, QSize size, const QRect &area, int gap)
{
    QRect placed(QPoint(anchor.left(), anchor.bottom() + 1 + gap), size);
    const int roomBelow = area.bottom() - anchor.bottom() - gap;
    const int roomAbove = anchor.top() - area.top() - gap;
    if (placed.bottom() > area.bottom() && roomAbove > roomBelow)
        placed.moveBottom(anchor.top() - 1 - gap);
    return keptOnArea(placed, area).topLeft();
}

QRect screenAreaOf(const QWidget &widget)
{
    QScreen *screen = widget.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void placePopup(QWidget &popup, const QWidget &anchor, int gap)
{
    const QRect global(anchor.mapToGlobal(QPoint(0, 0)), anchor.size());
    const QRect screen = screenAreaOf(anchor);
    // Inside the window it belongs to where the window has room for it, so
    // it does not hang off the window's edge; on the screen otherwise.
    const QWidget *window = anchor.window();
    QRect area = screen;
    if (window && window != &popup) {
        const QRect inWindow = QRect(window->mapToGlobal(QPoint(0, 0)), window->size()) & screen;
        if (inWindow.width() >= popup.width() && inWindow.height() >= popup.height())
            area = inWindow;
    }
    popup.move(area.isEmpty() ? QPoint(global.left(), global.bottom() + 1 + gap)
                              : popupPosition(global, popup.size(), area, gap));
}

} // namespace orvella

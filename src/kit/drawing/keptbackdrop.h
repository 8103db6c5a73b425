#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRegion>
#include <QSize>

#include <functional>

class QPainter;
class QWidget;

namespace orvella {

// What lies under a translucent widget, as the window last painted it there.
// Qt repaints everything under a translucent widget whenever the widget
// changes, even when only the widget's own look moved; a widget whose look
// changes on a clock (a glow's breath) keeps the pixels under it here and
// draws itself over them straight onto the window's backing store, so that
// nothing under it is painted again for a frame of its own.
//
// The kept pixels are refreshed by every paint the window gives the widget:
// anything under it that changes is painted by Qt, and with it the widget,
// which keeps what now lies under it before drawing over it.
class KeptBackdrop
{
public:
    // Called first in the widget's paintEvent, with its painter not yet moved:
    // the window's backing store holds, under `region`, what lies under the widget.
    void keep(const QWidget &widget, const QPainter &painter, const QRegion &region);
    void forget();

    // Draws `region` of the widget again: the kept pixels under it, then
    // `draw` over them, shown at once. False, having drawn nothing, when the
    // kept pixels do not cover what of `region` is on screen, or the window
    // cannot be drawn on directly (another widget over this one, an effect,
    // a native child, a window not on screen): the caller then updates the
    // widget as usual. `draw` gets the part of `region` to draw, in the
    // widget's coordinates, the painter moved to the widget.
    //
    // `look` names how `draw` draws (a step of a breath, say): a look drawn
    // before over the same kept pixels is copied back as it was drawn, with
    // nothing blended again.
    bool redraw(const QWidget &widget, const QRegion &region, int look,
                const std::function<void(QPainter &, const QRegion &)> &draw);

    // How many times redraw() has drawn, and how many of those copied a
    // look kept from before.
    int redraws() const { return m_redraws; }
    int looksCopied() const { return m_looksCopied; }

    // The painter hands a picture of more than about a hundred lines out to
    // Qt's pooled threads, waking each of them; shorter pieces are blended on
    // the calling thread. Calls `draw` once per piece of `region`, clipped to it.
    static void inPieces(QPainter &painter, const QRegion &region, qreal devicePixelRatio,
                         const std::function<void()> &draw);

private:
    // Copies `region` (device pixels, in the store's coordinates) between the
    // store and the pieces kept of one look, one piece per rectangle.
    void keepLook(int look, const QImage &store, const QRegion &region);
    void putLook(const QList<QImage> &pieces, QImage &store, const QRegion &region) const;

    QImage m_under;
    QRegion m_kept;
    QPoint m_keptAt;
    QSize m_storeSize;
    int m_redraws = 0;
    int m_looksCopied = 0;
    // The looks drawn over the kept pixels, as drawn; all over one region.
    QHash<int, QList<QImage>> m_looks;
    QRegion m_lookRegion;
};

} // namespace orvella

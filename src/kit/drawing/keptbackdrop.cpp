#include "kit/drawing/keptbackdrop.h"

#include <QBackingStore>
#include <QGraphicsEffect>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvella {

namespace {

// The most device lines a picture is blended in at a time (see inPieces).
constexpr int maximumPieceLines = 64;

// Whether the widget is painted straight onto its window's backing store,
// where it is, with no other widget over it: only then do the pixels under
// it stay what Qt painted there until Qt paints there again.
bool drawnInPlace(const QWidget &widget)
{
    const QWidget *window = widget.window();
    if (widget.nativeParentWidget() != window || window->graphicsEffect())
        return false;
    for (const QWidget *level = &widget; level != window; level = level->parentWidget()) {
        if (level->graphicsEffect())
            return false;
        const QWidget *parent = level->parentWidget();
        const QRect place(widget.mapTo(parent, QPoint()), widget.size());
        // A parent's children are kept in stacking order, the lowest first.
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(level)) + 1; i < siblings.size(); ++i) {
            const auto *sibling = qobject_cast<const QWidget *>(siblings.at(i));
            if (sibling && !sibling->isWindow() && sibling->isVisible() && sibling->geometry().intersects(place))
                return false;
        }
    }
    return true;
}

// A rectangle of widget pixels in device pixels, at a whole scale.
QRect inDevicePixels(const QRect &rect, int scale)
{
    return QRect(rect.x() * scale, rect.y() * scale, rect.width() * scale, rect.height() * scale);
}

} // namespace

void KeptBackdrop::keep(const QWidget &widget, const QPainter &painter, const QRegion &region)
{
    QBackingStore *store = widget.window()->backingStore();
    QPaintDevice *device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    // A grab, or a render into a picture of its own, leaves the window's pixels as they were.
    if (!store || !device || device != store->paintDevice())
        return;
    if (device->devType() != QInternal::Image || !drawnInPlace(widget)) {
        forget();
        return;
    }
    const auto &image = *static_cast<const QImage *>(device);
    const qreal ratio = image.devicePixelRatio();
    const int scale = int(std::lround(ratio));
    const QPoint at = widget.mapTo(widget.window(), QPoint());
    // The kept pixels are copied as they lie: at a fractional scale, or
    // wherever the painter does not put the widget where the window has it,
    // they would not line up.
    if (ratio != scale || painter.deviceTransform() != QTransform::fromScale(scale, scale).translate(at.x(), at.y())) {
        forget();
        return;
    }
    const QSize pixels = widget.size() * scale;
    if (m_under.size() != pixels || m_under.format() != image.format() || m_keptAt != at
        || m_storeSize != image.size()) {
        m_under = QImage(pixels, image.format());
        m_under.setDevicePixelRatio(ratio);
        m_kept = QRegion();
        m_keptAt = at;
        m_storeSize = image.size();
    }
    const QRegion kept = region & QRect(QPoint(), widget.size());
    const int bytesPerPixel = image.depth() / 8;
    const QRect storeRect = image.rect();
    for (const QRect &part : kept) {
        const QRect to = inDevicePixels(part, scale);
        const QRect from = inDevicePixels(part.translated(at), scale);
        if (!storeRect.contains(from))
            continue;
        for (int line = 0; line < to.height(); ++line) {
            std::memcpy(m_under.scanLine(to.y() + line) + to.x() * bytesPerPixel,
                        image.constScanLine(from.y() + line) + from.x() * bytesPerPixel,
                        size_t(to.width()) * bytesPerPixel);
        }
        m_kept += part;
    }
    // What lies under the widget was painted again: the looks drawn over what was there before are no longer it.
    if (!kept.isEmpty())
        m_looks.clear();
}

void KeptBackdrop::forget()
{
    m_under = QImage();
    m_kept = QRegion();
    m_looks.clear();
}

void KeptBackdrop::keepLook(int look, const QImage &store, const QRegion &region)
{
    if (region != m_lookRegion) {
        m_looks.clear();
        m_lookRegion = region;
    }
    const int bytesPerPixel = store.depth() / 8;
    QList<QImage> pieces;
    pieces.reserve(region.rectCount());
    for (const QRect &part : region) {
        QImage piece(part.size(), store.format());
        for (int line = 0; line < part.height(); ++line)
            std::memcpy(piece.scanLine(line), store.constScanLine(part.top() + line) + part.left() * bytesPerPixel,
                        size_t(part.width()) * bytesPerPixel);
        pieces.append(std::move(piece));
    }
    m_looks.insert(look, std::move(pieces));
}

void KeptBackdrop::putLook(const QList<QImage> &pieces, QImage &store, const QRegion &region) const
{
    const int bytesPerPixel = store.depth() / 8;
    qsizetype i = 0;
    for (const QRect &part : region) {
        const QImage &piece = pieces.at(i++);
        for (int line = 0; line < part.height(); ++line)
            std::memcpy(store.scanLine(part.top() + line) + part.left() * bytesPerPixel, piece.constScanLine(line),
                        size_t(part.width()) * bytesPerPixel);
    }
}

bool KeptBackdrop::redraw(const QWidget &widget, const QRegion &region, int look,
                          const std::function<void(QPainter &, const QRegion &)> &draw)
{
    const QWidget *window = widget.window();
    QBackingStore *store = window->backingStore();
    QWindow *handle = window->windowHandle();
    if (!store || !handle || !handle->isExposed() || !widget.isVisible() || m_under.isNull())
        return false;
    const int scale = int(std::lround(m_under.devicePixelRatio()));
    if (m_under.size() != widget.size() * scale || widget.mapTo(window, QPoint()) != m_keptAt)
        return false;
    QPaintDevice *device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image || static_cast<QImage *>(device)->size() != m_storeSize)
        return false;
    const QRegion shown = region & widget.visibleRegion();
    if (!shown.subtracted(m_kept).isEmpty() || !drawnInPlace(widget))
        return false;
    if (shown.isEmpty())
        return true;

    const QRegion inWindow = shown.translated(m_keptAt);
    // The region in the store's pixels: at a whole scale, each rectangle scaled.
    QRegion inStore;
    for (const QRect &part : inWindow)
        inStore += inDevicePixels(part, scale);
    store->beginPaint(inWindow);
    auto &image = *static_cast<QImage *>(store->paintDevice());
    const auto kept = inStore == m_lookRegion ? m_looks.constFind(look) : m_looks.constEnd();
    if (kept != m_looks.constEnd()) {
        // Each step of a breath is drawn over the same pixels again and
        // again: blended once, then copied.
        putLook(*kept, image, inStore);
        ++m_looksCopied;
    } else {
        {
            QPainter painter(&image);
            painter.translate(m_keptAt);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            inPieces(painter, shown, scale, [&] { painter.drawImage(QPointF(0, 0), m_under); });
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setClipping(false);
            draw(painter, shown);
        }
        if (image.rect().contains(inStore.boundingRect()))
            keepLook(look, image, inStore);
    }
    store->endPaint();
    store->flush(inWindow, handle);
    ++m_redraws;
    return true;
}

void KeptBackdrop::inPieces(QPainter &painter, const QRegion &region, qreal devicePixelRatio,
                            const std::function<void()> &draw)
{
    const int pieceHeight = std::max(1, int(maximumPieceLines / devicePixelRatio));
    for (const QRect &part : region) {
        for (int top = part.top(); top <= part.bottom(); top += pieceHeight) {
            painter.setClipRect(QRect(part.left(), top, part.width(), std::min(pieceHeight, part.bottom() + 1 - top)));
            draw();
        }
    }
}

} // namespace orvella

/*
 * Paints a one-pixel line and turns left-button input into drag positions and double clicks. A
 * press records its starting point, moves are measured against it, and the release ends the drag.
 */
#include "app/window/seam.h"

#include "kit/theme/palette.h"
#include "kit/theme/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace orvella {

Seam::Seam(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void Seam::setLineOpacity(qreal opacity)
{
    // The tolerance scales with the smaller value, so against 0 only an exact 0 is equal and a
    // fade's last step still repaints.
    if (qFuzzyCompare(opacity, m_lineOpacity))
        return;
    m_lineOpacity = opacity;
    update();
}

void Seam::setOpen(bool open)
{
    if (open)
        setCursor(Qt::SplitHCursor);
    else
        unsetCursor();
}

void Seam::paintEvent(QPaintEvent *)
{
    if (m_lineOpacity <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(m_lineOpacity);
    painter.fillRect(QRect(width() / 2, 0, 1, height()), paletteOf(*this).border);
}

void Seam::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // An ignored mouse event passes on to the parent widget.
        event->ignore();
        return;
    }
    m_pressed = true;
    m_dragging = false;
    m_pressedAt = event->globalPosition().toPoint();
}

void Seam::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->globalPosition().toPoint();
    // The distance is tested only until the drag begins; after that, a return to the starting
    // point is reported too.
    if (!m_dragging && (at - m_pressedAt).manhattanLength() < 1)
        return;
    m_dragging = true;
    Q_EMIT dragged(at);
}

void Seam::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        m_dragging = false;
    }
}

void Seam::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The second press of a double click may also start a drag.
    mousePressEvent(event);
    Q_EMIT doubleClicked();
}

} // namespace orvella

/*
 * Swaps a tool button's label for a turning arc while it is busy. setBusy starts and stops the
 * timer, each tick advances the angle and asks for a repaint, and paintEvent draws the arc at that
 * angle, or leaves the drawing to QToolButton when idle.
 */
#include "app/window/busytoolbutton.h"

#include "kit/theme/palette.h"
#include "kit/theme/theme.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace orvella {

namespace {

constexpr int spinnerSize = 14;
constexpr int stepDegrees = 30;

} // namespace

BusyToolButton::BusyToolButton(QWidget *parent)
    : QToolButton(parent)
{
    // Twelve steps of 30 degrees at 80 ms each make one turn in about a second.
    m_turn.setInterval(80);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + stepDegrees) % 360;
        update();
    });
}

void BusyToolButton::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    setEnabled(!busy);
    if (busy)
        m_turn.start();
    else
        m_turn.stop();
    update();
}

void BusyToolButton::paintEvent(QPaintEvent *event)
{
    if (!m_busy) {
        QToolButton::paintEvent(event);
        return;
    }
    // The button keeps its size; only its label gives way to the arc.
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(paletteOf(*this).muted, 2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF box(QPointF(0, 0), QSizeF(spinnerSize, spinnerSize));
    // Qt counts arcs in sixteenths of a degree, counterclockwise, so the negated angle turns the
    // arc clockwise: 30 degrees starts it at -480. The span of 270 degrees leaves a quarter open.
    painter.drawArc(box.translated(rect().center() - box.center()), -m_angle * 16, 270 * 16);
}

} // namespace orvella

/*
 * Draws a small mark of a central dot joined by spokes to three rings, still or moving. The motion
 * driver supplies the clock, and the view registers with it as animating only while it is alive,
 * on screen and motion is not reduced. Each change to one of those conditions goes through
 * follow(), which passes the current answer to the driver. Painting derives the picture from the
 * driver's time and keeps no animation state of its own.
 */
#include "kit/marks/intelligencemarkview.h"

#include "kit/drawing/decoration.h"
#include "kit/marks/markphase.h"
#include "kit/theme/motiondriver.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace orvella {

namespace {

// Positions on a 24 × 24 grid (y down) and start delays in seconds.
struct Node
{
    QPointF position;
    double delay;
};

constexpr double grid = 24.0;
const QPointF centre(12, 12);
const Node nodes[] = {
    {{12, 4.4}, 0.0},
    {{18.6, 15.8}, 0.35},
    {{5.4, 15.8}, 0.7},
};

// Multiplies the colour's own alpha instead of replacing it: a colour at 0.5 faded by 0.18 ends at
// 0.09.
QColor faded(QColor colour, double opacity)
{
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

} // namespace

IntelligenceMarkView::IntelligenceMarkView(MotionDriver &driver, qreal size, bool alive, const QColor &color,
                                           QWidget *parent)
    : QWidget(parent)
    , m_driver(&driver)
    , m_size(size)
    , m_alive(alive)
    , m_color(color)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TranslucentBackground);
    hideFromAccessibility(this);
    // The repaint is needed as well as follow(), since the moving and the still mark look
    // different.
    connect(&driver, &MotionDriver::reduceMotionChanged, this, [this] {
        follow();
        update();
    });
}

IntelligenceMarkView::~IntelligenceMarkView()
{
    // The driver is held weakly and may be gone first; if it is still there, this view must not
    // stay registered.
    if (m_driver)
        m_driver->setAnimating(this, false);
}

void IntelligenceMarkView::setAlive(bool alive)
{
    if (alive == m_alive)
        return;
    m_alive = alive;
    follow();
    update();
}

void IntelligenceMarkView::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

bool IntelligenceMarkView::isAnimating() const
{
    return m_alive && m_onScreen && isVisible() && m_driver && !m_driver->reduceMotion();
}

QSize IntelligenceMarkView::sizeHint() const
{
    // Rounded up to whole pixels: a size of 14.2 gives a side of 15, and painting scales to that
    // width.
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void IntelligenceMarkView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_onScreen = true;
    follow();
}

void IntelligenceMarkView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_onScreen = false;
    follow();
}

void IntelligenceMarkView::follow()
{
    if (m_driver)
        m_driver->setAnimating(this, isAnimating());
}

void IntelligenceMarkView::paintEvent(QPaintEvent *)
{
    // Visibility is left out here, unlike in isAnimating(), so a view rendered while hidden still
    // shows the moving form.
    const bool animating = m_alive && m_driver && !m_driver->reduceMotion();
    const double t = m_driver ? m_driver->now() : 0.0;
    // Pixels per grid unit. At 48 pixels wide it is 2, which makes a 1.3-unit spoke 2.6 pixels
    // thick.
    const double u = width() / grid;
    const QPointF c = centre * u;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const Node &node : nodes) {
        const QPointF end = node.position * u;
        // Runs from the centre outwards, so highlight fractions count from the dot towards the
        // ring.
        const QLineF spoke(c, end);
        MarkPhase::Ring ring {1.0, 1.0};
        if (animating) {
            const double p = MarkPhase::phase(t, node.delay);
            painter.setPen(QPen(faded(m_color, 0.18), 1.3 * u, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(spoke);
            // A phase may have no highlight; then only the faint spoke shows.
            if (const auto lit = MarkPhase::spokeHighlight(p)) {
                painter.setPen(QPen(faded(m_color, 0.8), 1.3 * u, Qt::SolidLine, Qt::RoundCap));
                painter.drawLine(QLineF(spoke.pointAt(lit->from), spoke.pointAt(lit->to)));
            }
            ring = MarkPhase::ring(p);
        } else {
            painter.setPen(QPen(faded(m_color, 0.55), 1.3 * u, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(spoke);
        }
        // The brush is still empty here, so rings stay hollow and the spoke's end shows through
        // them.
        painter.setPen(QPen(faded(m_color, ring.opacity), 1.4 * u, Qt::SolidLine, Qt::FlatCap));
        const double radius = 2.1 * u * ring.scale;
        painter.drawEllipse(end, radius, radius);
    }

    const double dotRadius = 2.6 * u * (animating ? MarkPhase::dotScale(t) : 1.0);
    if (m_alive) {
        // The glow lies around the dot only: a soft halo fading out over the blur radius.
        const double blur = 2.5 * u;
        const double reach = dotRadius + 1.5 * blur;
        QRadialGradient halo(c, reach);
        halo.setColorAt(0.0, faded(m_color, 0.7));
        // The middle stop sits at the dot's edge. With 24 pixels and a resting dot, the radius is
        // 2.6 and the reach 6.35, so the stop falls near 0.41 and the fade happens outside the
        // dot.
        halo.setColorAt(dotRadius / reach, faded(m_color, 0.7 * 0.55));
        halo.setColorAt(1.0, faded(m_color, 0.0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(halo);
        painter.drawEllipse(c, reach, reach);
    }
    // Drawn last, to cover the point where the spokes meet and the middle of the halo.
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(c, dotRadius, dotRadius);
}

} // namespace orvella

#include "kit/marks/aiedgeglow.h"

#include "kit/drawing/blur.h"
#include "kit/theme/motiondriver.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace orvella {

namespace {

struct Layer
{
    qreal lineWidth;
    qreal opacity;
    qreal blurRadius;
};

// Drawn in this order: a tight bright line, then a wide soft one.
constexpr Layer layers[] = {
    {3, 0.55, 4},
    {14, 0.35, 22},
};

QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

} // namespace

AIEdgeGlow::AIEdgeGlow(MotionDriver &driver, const QColor &color, qreal cornerRadius, QWidget *parent)
    : QWidget(parent)
    , m_driver(&driver)
    , m_color(color)
    , m_cornerRadius(cornerRadius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);

    for (const auto &[from, to] : {std::pair {restingOpacity, 1.0}, std::pair {1.0, restingOpacity}}) {
        auto *half = new QVariantAnimation(&m_breath);
        half->setStartValue(from);
        half->setEndValue(to);
        half->setDuration(halfBreathMs);
        half->setEasingCurve(easeInOut());
        connect(half, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_opacity = value.toReal();
            update();
        });
        m_breath.addAnimation(half);
    }
    m_breath.setLoopCount(-1);

    connect(&driver, &MotionDriver::reduceMotionChanged, this, &AIEdgeGlow::follow);
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
        raise();
    }
}

void AIEdgeGlow::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_image = QImage();
    update();
}

bool AIEdgeGlow::isBreathing() const
{
    return m_breath.state() == QAbstractAnimation::Running;
}

bool AIEdgeGlow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // A child added to the panel later would otherwise cover the glow.
        else if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(event)->child() != this)
            raise();
    }
    return QWidget::eventFilter(watched, event);
}

void AIEdgeGlow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    follow();
}

void AIEdgeGlow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    follow();
}

void AIEdgeGlow::follow()
{
    const bool breathe = isVisible() && m_driver && !m_driver->reduceMotion();
    if (breathe && !isBreathing()) {
        m_breath.start();
    } else if (!breathe && isBreathing()) {
        m_breath.stop();
        m_opacity = restingOpacity;
        update();
    }
}

const QImage &AIEdgeGlow::glowImage()
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    if (m_image.size() == pixels && qFuzzyCompare(m_image.devicePixelRatioF(), dpr))
        return m_image;
    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    for (const Layer &layer : layers) {
        QImage stroke(pixels, QImage::Format_ARGB32_Premultiplied);
        stroke.fill(Qt::transparent);
        {
            QPainter painter(&stroke);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(dpr, dpr);
            // Stroked inside the edge: the line's outer side lies on the frame.
            const qreal inset = layer.lineWidth / 2.0;
            const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
            const qreal radius = std::max(0.0, m_cornerRadius - inset);
            QColor colour = m_color;
            colour.setAlphaF(float(colour.alphaF() * layer.opacity));
            painter.setPen(QPen(colour, layer.lineWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, radius, radius);
        }
        blurImage(stroke, layer.blurRadius / 2.0 * dpr);
        QPainter(&result).drawImage(0, 0, stroke);
    }
    result.setDevicePixelRatio(dpr);
    m_image = std::move(result);
    ++m_renders;
    return m_image;
}

void AIEdgeGlow::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    const QImage &image = glowImage();
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawImage(QPointF(0, 0), image);
}

} // namespace orvella

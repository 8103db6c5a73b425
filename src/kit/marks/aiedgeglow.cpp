#include "kit/marks/aiedgeglow.h"

#include "kit/drawing/blur.h"
#include "kit/drawing/keptbackdrop.h"
#include "kit/theme/motiondriver.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QEasingCurve>
#include <QPainterPath>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// However late a frame comes, the next one leaves the event loop this long at least.
constexpr qint64 minimumFrameGapMs = 40;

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

// Whether the breath leaves every pixel on the border of `box` as it is:
// so faint that between rest and full strength it moves by less than one
// level of 255, which no repaint would show.
bool clearAlong(const QImage &image, const QRect &box)
{
    const auto clear = [&](int x, int y) {
        return qAlpha(image.pixel(x, y)) * (1.0 - AIEdgeGlow::restingOpacity) < 1.0;
    };
    for (int x = box.left(); x <= box.right(); ++x) {
        if (!clear(x, box.top()) || !clear(x, box.bottom()))
            return false;
    }
    for (int y = box.top(); y <= box.bottom(); ++y) {
        if (!clear(box.left(), y) || !clear(box.right(), y))
            return false;
    }
    return true;
}

// How far in from the sides the glow fades out of what the breath can
// change, in device pixels: the first ring, going inwards, that is clear all
// round. The glow only fades towards the middle, so everything inside that
// ring is clear too.
int clearInset(const QImage &image)
{
    const QRect all = image.rect();
    for (int inset = 0; 2 * inset < std::min(all.width(), all.height()); ++inset) {
        if (clearAlong(image, all.adjusted(inset, inset, -inset, -inset)))
            return inset;
    }
    return std::max(all.width(), all.height());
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

    // Each frame sets the wait for the next step; the system may bunch its wake-ups with others.
    m_frames.setSingleShot(true);
    m_frames.setTimerType(Qt::CoarseTimer);
    connect(&m_frames, &QTimer::timeout, this, &AIEdgeGlow::frame);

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
    m_pixmap = QPixmap();
    update();
}

bool AIEdgeGlow::isBreathing() const
{
    return m_frames.isActive();
}

qreal AIEdgeGlow::opacityAt(qint64 ms)
{
    static const QEasingCurve curve = easeInOut();
    const qint64 within = ms % (2 * halfBreathMs);
    const bool rising = within < halfBreathMs;
    const qreal progress = curve.valueForProgress(qreal(rising ? within : within - halfBreathMs) / halfBreathMs);
    const qreal risen = rising ? progress : 1.0 - progress;
    return restingOpacity + (1.0 - restingOpacity) * risen;
}

namespace {

// Which of the breath's steps the opacity `ms` into it is nearest: 0 at rest, stepsPerHalfBreath at full.
int stepAt(qint64 ms)
{
    const qreal risen = (AIEdgeGlow::opacityAt(ms) - AIEdgeGlow::restingOpacity) / (1.0 - AIEdgeGlow::restingOpacity);
    return qRound(risen * AIEdgeGlow::stepsPerHalfBreath);
}

} // namespace

qreal AIEdgeGlow::steppedOpacityAt(qint64 ms)
{
    return restingOpacity + (1.0 - restingOpacity) * stepAt(ms) / stepsPerHalfBreath;
}

namespace {

// The first moment after `ms` at which the drawn step changes, found on the curve itself.
qint64 nextStepOnTheCurve(qint64 ms)
{
    const int current = stepAt(ms);
    qint64 from = ms;
    // Within half a breath the opacity only rises or only falls, so the step
    // changes once at a point found by halving; at full or at rest it holds
    // until the next half begins.
    for (int half = 0; half < 2; ++half) {
        const qint64 end = (from / AIEdgeGlow::halfBreathMs + 1) * AIEdgeGlow::halfBreathMs;
        if (stepAt(end) != current) {
            qint64 same = from;
            qint64 changed = end;
            while (changed - same > 1) {
                const qint64 middle = same + (changed - same) / 2;
                (stepAt(middle) == current ? same : changed) = middle;
            }
            return changed;
        }
        from = end;
    }
    return from;
}

// The moments of one breath at which the drawn step changes, in order:
// every breath takes its steps at the same moments, so each frame looks its
// next one up rather than halving along the curve again.
const std::vector<qint64> &stepMoments()
{
    static const std::vector<qint64> moments = [] {
        std::vector<qint64> found;
        constexpr qint64 breath = 2 * AIEdgeGlow::halfBreathMs;
        for (qint64 at = nextStepOnTheCurve(0); at < breath; at = nextStepOnTheCurve(at))
            found.push_back(at);
        return found;
    }();
    return moments;
}

} // namespace

qint64 AIEdgeGlow::nextStepAt(qint64 ms)
{
    constexpr qint64 breath = 2 * halfBreathMs;
    const std::vector<qint64> &moments = stepMoments();
    const qint64 within = ms % breath;
    const auto next = std::upper_bound(moments.cbegin(), moments.cend(), within);
    return ms - within + (next != moments.cend() ? *next : breath + moments.front());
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
    m_onScreen = true;
    follow();
}

void AIEdgeGlow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_onScreen = false;
    m_backdrop.forget();
    follow();
}

void AIEdgeGlow::follow()
{
    const bool breathe = m_onScreen && isVisible() && m_driver && !m_driver->reduceMotion();
    if (breathe && !isBreathing()) {
        m_sinceStart.start();
        m_frames.start(int(nextStepAt(0)));
    } else if (!breathe && isBreathing()) {
        m_frames.stop();
        if (m_opacity != restingOpacity) {
            m_opacity = restingOpacity;
            update(glowRegion());
        }
    }
}

void AIEdgeGlow::frame()
{
    const qint64 now = m_sinceStart.elapsed();
    const qreal next = steppedOpacityAt(now);
    if (next != m_opacity) {
        m_opacity = next;
        // Only the glow's look changed: drawn again over what lies under it,
        // as it was, unless that has to be painted anew.
        const QRegion band = glowRegion();
        if (!m_backdrop.redraw(*this, band, stepAt(now),
                               [this](QPainter &painter, const QRegion &region) { drawGlow(painter, region); }))
            update(band);
    }
    // A timer that fired late has nothing to catch up: the step of the moment is drawn.
    m_frames.start(int(std::max<qint64>(nextStepAt(now) - now, minimumFrameGapMs)));
}

QRegion AIEdgeGlow::glowRegion() const
{
    // Kept from the render: every frame of the breath asks for it.
    if (!m_pixmap.isNull() && m_bandRegionSize == size())
        return m_bandRegion;
    return bandOf(rect(), m_pixmap.isNull() ? -1 : m_band);
}

QRegion AIEdgeGlow::bandOf(const QRect &all, int band)
{
    // Until it is rendered its band is unknown: all of it, once.
    if (all.isEmpty() || band < 0)
        return QRegion(all);
    const QRect inner = all.adjusted(band, band, -band, -band);
    if (!inner.isValid())
        return QRegion(all);
    return QRegion(all).subtracted(QRegion(inner));
}

const QPixmap &AIEdgeGlow::glowPixmap()
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    if (!m_pixmap.isNull() && m_pixmap.size() == pixels && qFuzzyCompare(m_pixmap.devicePixelRatioF(), dpr))
        return m_pixmap;
    // A pane opened again at the size and in the scheme it had takes the
    // glow it drew then: blurring it again was a quarter of the opening.
    const QString key = u"orvella-edge-glow/%1/%2x%3/%4/%5"_s.arg(QString::number(m_color.rgba(), 16))
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(m_cornerRadius)
                            .arg(dpr);
    if (QPixmapCache::find(key, &m_pixmap)) {
        m_band = int(std::ceil(clearInset(m_pixmap.toImage()) / dpr)) + 1;
        keepBandRegion();
        return m_pixmap;
    }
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
    // In widget pixels, rounded outwards, with one to spare for smoothing at fractional scales.
    m_band = int(std::ceil(clearInset(result) / dpr)) + 1;
    m_pixmap = QPixmap::fromImage(std::move(result));
    m_pixmap.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, m_pixmap);
    ++m_renders;
    keepBandRegion();
    return m_pixmap;
}

void AIEdgeGlow::keepBandRegion()
{
    m_bandRegion = bandOf(rect(), m_band);
    m_bandRegionSize = size();
}

void AIEdgeGlow::paintEvent(QPaintEvent *event)
{
    if (width() <= 0 || height() <= 0)
        return;
    glowPixmap();
    QPainter painter(this);
    // Whatever lies under the band has just been painted: kept, so that the
    // breath's next frames draw over it without painting it again.
    m_backdrop.keep(*this, painter, event->region() & glowRegion());
    drawGlow(painter, event->region());
}

void AIEdgeGlow::drawGlow(QPainter &painter, const QRegion &region)
{
    const QPixmap &pixmap = glowPixmap();
    painter.setOpacity(m_opacity);
    // A breath redraws the band, a frame-shaped region as tall as the pane:
    // in pieces, so that it is blended on this thread alone.
    KeptBackdrop::inPieces(painter, region, pixmap.devicePixelRatioF(),
                           [&] { painter.drawPixmap(QPointF(0, 0), pixmap); });
}

} // namespace orvella

/*
 * Repaints the animating views from one shared timer. setAnimating keeps the set of views,
 * starting the timer with the first and stopping it with the last, and tick() asks each view in
 * the set for an update.
 */
#include "kit/theme/motiondriver.h"

#include "platform/appearance.h"
#include "platform/clock.h"

#include <QWidget>

namespace orvella {

namespace {

const QDateTime referenceEpoch(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

} // namespace

MotionDriver::MotionDriver(const Appearance &appearance, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_appearance(appearance)
    , m_clock(clock)
{
    m_timer.setInterval(frameInterval);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &MotionDriver::tick);
    connect(&appearance, &Appearance::reduceMotionChanged, this, &MotionDriver::reduceMotionChanged);
}

MotionDriver::~MotionDriver() = default;

bool MotionDriver::reduceMotion() const
{
    return m_appearance.reduceMotion();
}

double MotionDriver::now() const
{
    return double(referenceEpoch.msecsTo(m_clock.now())) / 1000.0;
}

void MotionDriver::setAnimating(QWidget *view, bool animating)
{
    if (animating)
        m_views.insert(view);
    else
        m_views.remove(view);
    // A running timer is left alone, since start() would begin its interval again and delay the
    // next frame of the views already animating.
    if (m_views.isEmpty())
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
}

void MotionDriver::tick()
{
    for (QWidget *view : std::as_const(m_views))
        view->update();
}

} // namespace orvella

/*
 * Builds each curve as one cubic Bézier segment.
 */
#include "app/context/motioncurves.h"

#include <QPointF>

namespace orvella::MotionCurves {

namespace {

QEasingCurve cubic(QPointF first, QPointF second)
{
    // The curve starts at (0, 0) and must end at (1, 1), so callers give only the control points.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(first, second, QPointF(1, 1));
    return curve;
}

} // namespace

QEasingCurve easeInOut()
{
    return cubic(QPointF(0.42, 0), QPointF(0.58, 1));
}

QEasingCurve easeOut()
{
    return cubic(QPointF(0, 0), QPointF(0.58, 1));
}

} // namespace orvella::MotionCurves

/*
 * Slides and fades one overlay by a single progress value, from 0 (past its edge, transparent) to
 * 1 (at rest, opaque). setWanted() picks the target and either jumps there or starts the
 * animation, whose ticks feed setProgress(). That updates fade, visibility and geometry before it
 * signals.
 */
#include "app/window/overlayholder.h"

#include "app/context/motioncurves.h"
#include "kit/theme/motiondriver.h"

#include <QGraphicsOpacityEffect>

#include <cmath>

namespace orvella {

OverlayHolder::OverlayHolder(QWidget *content, Qt::Edge from, QMargins shadowRoom, const MotionDriver &motion,
                             QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_from(from)
    , m_room(shadowRoom)
    , m_motionDriver(motion)
    , m_fade(new QGraphicsOpacityEffect(this))
{
    content->setParent(this);
    content->move(m_room.left(), m_room.top());
    // The fade renders through an off-screen pass: only while it is partial.
    m_fade->setEnabled(false);
    setGraphicsEffect(m_fade);
    m_motion.setEasingCurve(MotionCurves::easeOut());
    // Setting the ends of a finished animation reports a value too: only a running one moves.
    connect(&m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (m_motion.state() == QAbstractAnimation::Running)
            setProgress(value.toReal());
    });
    hide();
}

void OverlayHolder::setWanted(bool wanted)
{
    if (wanted == m_wanted)
        return;
    m_wanted = wanted;
    // Stopped first, so that setting new end values below isn't taken for movement by the
    // valueChanged handler.
    m_motion.stop();
    const qreal target = wanted ? 1 : 0;
    if (wanted) {
        show();
        raise();
    }
    if (m_motionDriver.reduceMotion() || !parentWidget() || !parentWidget()->isVisible()) {
        setProgress(target);
        return;
    }
    m_motion.setDuration(int(MotionCurves::overlayDuration.count()));
    // Starting from the current progress keeps a reversal smooth: dismissed at 0.4, it runs from
    // 0.4 to 0.
    m_motion.setStartValue(m_progress);
    m_motion.setEndValue(target);
    m_motion.start();
}

void OverlayHolder::setRestRect(const QRect &rect)
{
    m_rest = rect;
    m_content->resize(rect.size());
    applyGeometry();
}

void OverlayHolder::setProgress(qreal progress)
{
    m_progress = progress;
    m_fade->setOpacity(progress);
    m_fade->setEnabled(progress < 1);
    // An entrance also passes through 0, so progress alone can't decide to hide.
    if (progress <= 0 && !m_wanted)
        hide();
    applyGeometry();
    Q_EMIT progressChanged(progress);
}

void OverlayHolder::applyGeometry()
{
    // Out of sight the overlay sits just past its edge of the parent.
    const int parentHeight = parentWidget() ? parentWidget()->height() : 0;
    // QRect::bottom() is the last row inside, hence the + 1. From the top, a rest rect at y 10, 40
    // high, with 8 of room below, travels -(49 + 1 + 8) = -58; at progress 0.5 the offset is -29.
    const int travel = m_from == Qt::TopEdge ? -(m_rest.bottom() + 1 + m_room.bottom())
                                             : parentHeight - m_rest.top() + m_room.top();
    const int offset = int(std::lround(travel * (1 - m_progress)));
    setGeometry(m_rest.marginsAdded(m_room).translated(0, offset));
}

} // namespace orvella

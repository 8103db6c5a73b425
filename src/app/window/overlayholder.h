#pragma once

#include <QMargins>
#include <QVariantAnimation>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace orvella {

class MotionDriver;

// Carries one overlay (a badge, the undo toast) over the window's content and
// brings it in and out: it slides from its edge of the parent while fading.
// The host says where the overlay rests; the holder keeps room around it for
// the overlay's own shadow.
class OverlayHolder : public QWidget
{
    Q_OBJECT

public:
    // `from` is Qt::TopEdge or Qt::BottomEdge.
    OverlayHolder(QWidget *content, Qt::Edge from, QMargins shadowRoom, const MotionDriver &motion,
                  QWidget *parent);

    QWidget *content() const { return m_content; }
    // Whether the overlay is wanted; it may still be on its way in or out.
    bool isWanted() const { return m_wanted; }
    void setWanted(bool wanted);
    // 0 gone, 1 at rest.
    qreal progress() const { return m_progress; }
    bool isMoving() const { return m_motion.state() == QAbstractAnimation::Running; }

    // Where the overlay itself rests, in the parent's coordinates.
    void setRestRect(const QRect &rect);
    QRect restRect() const { return m_rest; }

Q_SIGNALS:
    void progressChanged(qreal progress);

private:
    void setProgress(qreal progress);
    void applyGeometry();

    QWidget *m_content;
    Qt::Edge m_from;
    QMargins m_room;
    const MotionDriver &m_motionDriver;
    QGraphicsOpacityEffect *m_fade;
    QVariantAnimation m_motion;
    QRect m_rest;
    bool m_wanted = false;
    qreal m_progress = 0;
};

} // namespace orvella

#pragma once

#include "kit/drawing/keptbackdrop.h"

#include <QColor>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace orvella {

class MotionDriver;

// A soft, slowly breathing glow along the edge of a rounded panel. Made as a
// child of the panel, it covers the panel, follows its size, stays above
// whatever the panel gains later and lets every click and hover through. The blurred edge is rendered once
// per size and colour; the breathing only changes the opacity it is drawn with, in steps too small to see
// (a few a second) and only over the band along the edge, so the panel's content under the middle is never
// repainted for it. The rendered edge is kept in the pixmap cache, so a panel made again at the same size
// and in the same scheme draws it at once. With Reduce Motion, or while it is not on screen, it holds still at its resting strength.
class AIEdgeGlow : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal restingOpacity = 0.55;
    static constexpr int halfBreathMs = 2800;
    // The opacity moves from rest to full in this many equal steps, and back:
    // a step a soft glow's edge does not show, 24 frames a breath of 5.6 s.
    static constexpr int stepsPerHalfBreath = 12;

    AIEdgeGlow(MotionDriver &driver, const QColor &color, qreal cornerRadius, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal glowOpacity() const { return m_opacity; }
    bool isBreathing() const;
    // How many times this glow has rendered its blurred edge: once per size
    // and colour, and not at all for a size and colour another glow rendered
    // a moment before (the application's pixmap cache keeps it).
    int renderCount() const { return m_renders; }
    // How many frames of the breath were drawn over the pixels kept under
    // the band, with nothing under it painted again.
    int framesOverKeptBackdrop() const { return m_backdrop.redraws(); }
    // How many of those copied a step drawn before over the same pixels:
    // each step of a breath is blended once while nothing under it changes.
    int framesCopiedAsDrawn() const { return m_backdrop.looksCopied(); }
    // The part of the glow its breath changes: the band along the edge, in its own coordinates.
    QRegion glowRegion() const;

    // The breath's opacity `ms` into a breath, which starts and ends at rest.
    static qreal opacityAt(qint64 ms);
    // The opacity drawn `ms` into a breath: opacityAt() at its nearest step.
    static qreal steppedOpacityAt(qint64 ms);
    // The first moment after `ms` at which the drawn opacity takes its next step.
    static qint64 nextStepAt(qint64 ms);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void frame();
    const QPixmap &glowPixmap();
    void keepBandRegion();
    static QRegion bandOf(const QRect &all, int band);
    void drawGlow(QPainter &painter, const QRegion &region);

    QPointer<MotionDriver> m_driver;
    QColor m_color;
    qreal m_cornerRadius;
    qreal m_opacity = restingOpacity;
    // Shown and hidden events, spontaneous ones included: a minimised window
    // stays "visible" to Qt, but nothing of it is on screen.
    bool m_onScreen = false;
    QTimer m_frames;
    QElapsedTimer m_sinceStart;
    QPixmap m_pixmap;
    // How far in from each side the rendered glow is too faint for the breath to change a pixel.
    int m_band = 0;
    QRegion m_bandRegion;
    QSize m_bandRegionSize;
    int m_renders = 0;
    KeptBackdrop m_backdrop;
};

} // namespace orvella

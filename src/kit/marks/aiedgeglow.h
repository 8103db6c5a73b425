#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QSequentialAnimationGroup>
#include <QWidget>

namespace orvella {

class MotionDriver;

// A soft, slowly breathing glow along the edge of a rounded panel. Made as a
// child of the panel, it covers the panel, follows its size, stays above
// whatever the panel gains later and lets every click and hover through. The blurred edge is rendered once
// per size; the breathing only changes the opacity it is drawn with. With Reduce Motion it holds still at its
// resting strength.
class AIEdgeGlow : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal restingOpacity = 0.55;
    static constexpr int halfBreathMs = 2800;

    AIEdgeGlow(MotionDriver &driver, const QColor &color, qreal cornerRadius, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal glowOpacity() const { return m_opacity; }
    bool isBreathing() const;
    // How many times the blurred edge has been rendered: once per size and colour.
    int renderCount() const { return m_renders; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    const QImage &glowImage();

    QPointer<MotionDriver> m_driver;
    QColor m_color;
    qreal m_cornerRadius;
    qreal m_opacity = restingOpacity;
    QSequentialAnimationGroup m_breath;
    QImage m_image;
    int m_renders = 0;
};

} // namespace orvella

// kit/marks: the program's AI mark, the glow along AI panels, and the sign-in marks.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace orvella {

class MotionDriver;

// The program's AI mark: a centre dot with three spokes to three rings, drawn
// at any size. While `alive` it glows, and, unless the desktop asks for
// reduced motion, pulses along its spokes on the driver's shared frame timer.
class IntelligenceMarkView : public QWidget
{
    Q_OBJECT

public:
    IntelligenceMarkView(MotionDriver &driver, qreal size, bool alive, const QColor &color,
                         QWidget *parent = nullptr);
    ~IntelligenceMarkView() override;

    bool isAlive() const { return m_alive; }
    void setAlive(bool alive);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // Alive, on screen, and motion allowed.
    bool isAnimating() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void follow();

    QPointer<MotionDriver> m_driver;
    qreal m_size;
    bool m_alive;
    QColor m_color;
    // Shown and hidden events, spontaneous ones included: a minimised window
    // stays "visible" to Qt, but nothing of it is on screen.
    bool m_onScreen = false;
};

} // namespace orvella

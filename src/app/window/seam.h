#pragma once

#include <QPoint>
#include <QWidget>

namespace orvella {

// The strip between the list and the detail column: a hairline in the middle
// of a wider transparent strip that takes the pointer. It reports double
// clicks and drags; whether they change anything is the split's decision.
// While the pane is open the strip carries the resize cursor as its own
// widget cursor, so leaving it can never take away a cursor someone else set.
class Seam : public QWidget
{
    Q_OBJECT

public:
    explicit Seam(QWidget *parent = nullptr);

    // How visible the hairline is, 0 to 1.
    void setLineOpacity(qreal opacity);
    qreal lineOpacity() const { return m_lineOpacity; }
    // Sets or clears the resize cursor.
    void setOpen(bool open);

Q_SIGNALS:
    void doubleClicked();
    // Every position of a drag once it has moved at least one pixel, in global coordinates.
    void dragged(QPoint globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    qreal m_lineOpacity = 1;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressedAt;
};

} // namespace orvella

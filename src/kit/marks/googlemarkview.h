#pragma once

#include <QPainterPath>
#include <QPolygonF>
#include <QWidget>

#include <array>

namespace orvella {

// The four-colour Google "G" for the Google sign-in button, 18 × 18.
class GoogleMarkView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 18;

    explicit GoogleMarkView(QWidget *parent = nullptr);

    struct Shape
    {
        QColor colour;
        QPolygonF points; // on the 18 × 18 grid
    };
    // In drawing order: blue, green, yellow, red.
    static const std::array<Shape, 4> &shapes();
    // The closed outline of a shape at `scale` times the grid; empty for no points.
    static QPainterPath path(const QPolygonF &points, qreal scale);

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvella

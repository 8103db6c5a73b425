#pragma once

#include <QImage>
#include <QPalette>
#include <QRect>
#include <QStyle>

#include <array>

class QPainter;
class QStyleOptionSlider;

namespace orvella {

// Draws a long scroll bar from pictures of its track, handle and arrows, each
// drawn by the style once for a look and kept. Qt's raster painter hands any
// fill of more than about a hundred lines out to its pooled threads and
// waits for them; a bar's track and handle run along its length, so every
// repaint of a bar (a page of the list, a pane opened) woke them all.
class KeptScrollBar
{
public:
    // Draws `bar` with `style` onto `painter`; false, having drawn nothing,
    // when it is short enough for the painter to fill on its own thread or
    // drawn through a transformation a kept picture would not match.
    bool draw(const QStyle &style, const QStyleOptionSlider &bar, QPainter &painter, const QWidget *widget);
    // Pictures drawn by the style so far, to hold the kept ones to their use.
    int picturesDrawn() const { return m_drawn; }

private:
    // What a picture's pixels depend on.
    struct Look
    {
        QSize bar;
        // The part the picture shows, where it stands within the picture.
        QSize size;
        QPoint partAt;
        QSize part;
        qreal ratio = 1;
        int orientation = 0;
        int direction = 0;
        int state = 0;
        int subControls = 0;
        int activeSubControls = 0;
        qint64 palette = 0;
        bool atMinimum = false;
        bool atMaximum = false;
        friend bool operator==(const Look &, const Look &) = default;
    };
    struct Kept
    {
        Look look;
        QImage picture;
        quint64 used = 0;
    };

    // Draws the parts `parts` of `bar`, which stand in `part`, from their kept picture.
    void drawPart(QStyle::SubControls parts, const QRect &part, const QStyle &style, const QStyleOptionSlider &bar,
                  QPainter &painter, const QWidget *widget);

    std::array<Kept, 48> m_kept;
    quint64 m_uses = 0;
    int m_drawn = 0;
};

} // namespace orvella

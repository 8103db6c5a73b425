#pragma once

// Where the blocks of a painted row go: texts stacked down a column, each
// measured the way it is painted (wrappedtext.h); lines of controls side by
// side, from the column's start or from its end; and the gaps between them.
// A delegate describes its row once through these, and what it paints, what
// a click hits, its size hint and the rectangles screen readers are given
// all read the rectangles they hand out.

#include "kit/drawing/wrappedtext.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <algorithm>
#include <cmath>

namespace orvella {

// How a text block is measured: as it is painted.
enum class TextMeasure {
    // Laid out by layOutWrapped and drawn by its QTextLayout, in whole
    // pixels; an empty text keeps one line's room.
    LaidOut,
    // Drawn by QPainter::drawText with Qt::TextWordWrap, in fractional pixels.
    Painted,
};

// Blocks stacked from the top of a column `width` wide whose left edge is at
// `left`. Each block starts where the one above it, and the gap after it, end.
class BlockColumn
{
public:
    BlockColumn(qreal left, qreal top, qreal width)
        : m_left(left)
        , m_width(width)
        , m_next(top)
    {
    }

    qreal left() const { return m_left; }
    qreal right() const { return m_left + m_width; }
    // Where the next block starts.
    qreal next() const { return m_next; }

    // Leaves `gap` empty below the blocks so far.
    void skip(qreal gap) { m_next += gap; }
    // Moves the next block down to `y`, where something beside the column reaches lower.
    void reach(qreal y) { m_next = std::max(m_next, y); }

    // A block `height` high across the column.
    QRectF block(qreal height) { return block(m_width, height); }
    // A block `width` wide from the column's left edge.
    QRectF block(qreal width, qreal height)
    {
        const QRectF placed(m_left, m_next, width, height);
        m_next += height;
        return placed;
    }

    // `text` wrapped to the column's width, as tall as it is painted.
    QRectF text(const QString &text, const QFont &font, TextMeasure measure)
    {
        return block(measure == TextMeasure::LaidOut ? laidOutHeight(text, font, int(m_width))
                                                     : wrappedHeight(font, text, m_width));
    }

private:
    qreal m_left;
    qreal m_width;
    qreal m_next;
};

// Controls side by side on one line whose top is at `top`: leading ones from
// `start` towards the end, `spacing` apart; trailing ones from `end` back
// towards the start. A control is set on the line's top, or centred on its
// height; the line is as tall as its tallest control unless told a height.
class ControlLine
{
public:
    enum class Align { Top, Centre };

    ControlLine(qreal start, qreal end, qreal top, qreal spacing)
        : m_start(start)
        , m_end(end)
        , m_top(top)
        , m_spacing(spacing)
    {
    }

    // A line `height` high, whatever its controls; `wholePixels` keeps a
    // centred control's top on a pixel, above the middle when the room left
    // is odd.
    ControlLine &withHeight(qreal height, bool wholePixels = false)
    {
        m_height = height;
        m_givenHeight = true;
        m_wholePixels = wholePixels;
        return *this;
    }

    qreal height() const { return m_height; }
    qreal bottom() const { return m_top + m_height; }
    // The room left between the leading and the trailing controls.
    qreal room() const { return std::max<qreal>(m_end - m_start, 0); }

    // The next control from the start.
    QRectF lead(const QSizeF &size, Align align = Align::Centre)
    {
        const QRectF placed(QPointF(m_start, topFor(size.height(), align)), size);
        m_start = placed.right() + m_spacing;
        grow(size.height());
        return placed;
    }
    // The next control from the end.
    QRectF trail(const QSizeF &size, Align align = Align::Centre)
    {
        const QRectF placed(QPointF(m_end - size.width(), topFor(size.height(), align)), size);
        m_end = placed.left() - m_spacing;
        grow(size.height());
        return placed;
    }

private:
    // A control is centred on the line's height as it stands when placed.
    qreal topFor(qreal height, Align align) const
    {
        if (align == Align::Top)
            return m_top;
        if (m_wholePixels)
            return m_top + std::floor((m_height - height) / 2);
        return m_top + m_height / 2 - height / 2;
    }
    void grow(qreal height)
    {
        if (!m_givenHeight)
            m_height = std::max(m_height, height);
    }

    qreal m_start;
    qreal m_end;
    qreal m_top;
    qreal m_spacing;
    qreal m_height = 0;
    bool m_givenHeight = false;
    bool m_wholePixels = false;
};

} // namespace orvella

#pragma once

// Wrapped text blocks of painted rows, measured the way they are painted, so
// that a delegate's size hint and its paint agree. Every painted list takes
// its block heights from here rather than from a copy of its own.

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace orvella {

// The gap between two text blocks of one row.
inline constexpr qreal textBlockGap = 3;

// The height of `text` word-wrapped to `width` (at least 1), as
// QPainter::drawText with Qt::TextWordWrap fills it, in fractional pixels.
inline qreal wrappedHeight(const QFont &font, const QString &text, qreal width)
{
    return QFontMetricsF(font)
        .boundingRect(QRectF(0, 0, std::max<qreal>(width, 1), 1e6), Qt::TextWordWrap, text)
        .height();
}

enum class EmptyText {
    // An empty text is as tall as the metrics measure it.
    AsMeasured,
    // An empty text keeps one line's room.
    OneLine,
};

// The same in whole pixels.
inline int wrappedHeight(const QFontMetrics &metrics, const QString &text, int width,
                         EmptyText empty = EmptyText::AsMeasured)
{
    if (empty == EmptyText::OneLine && text.isEmpty())
        return metrics.height();
    return metrics.boundingRect(QRect(0, 0, std::max(width, 1), 1 << 20), Qt::TextWordWrap, text).height();
}

// Breaks `layout` into lines `width` wide (at least 1), at word boundaries or
// anywhere in a word too long for one, stacked from the top. A line feed
// starts a new line, as it does where QPainter draws the text: a text layout
// on its own would draw it as a character.
inline void layOutWrapped(QTextLayout &layout, int width)
{
    if (layout.text().contains(u'\n'))
        layout.setText(QString(layout.text()).replace(u'\n', QChar::LineSeparator));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

// The whole-pixel height of `text` laid out by layOutWrapped; an empty text
// keeps one line's room.
inline int laidOutHeight(const QString &text, const QFont &font, int width)
{
    if (text.isEmpty())
        return QFontMetrics(font).height();
    QTextLayout layout(text, font);
    layOutWrapped(layout, width);
    return int(std::ceil(layout.boundingRect().height()));
}

} // namespace orvella

/*
 * Draws a row of equal-width segments in one rounded frame and turns left clicks and the Left and
 * Right keys into a choice. Painting and hit testing share segmentRect(), so a click lands on the
 * segment that is seen. User input goes through choose(), which emits activated(), while
 * setCurrentIndex() changes the same index silently.
 */
#include "app/editing/segmentedcontrol.h"

#include "kit/helpstyle.h"
#include "kit/theme.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace orvella {

namespace {

constexpr qreal segmentPadding = 12;
constexpr qreal verticalPadding = 4;
constexpr qreal radius = 6;

} // namespace

SegmentedControl::SegmentedControl(const QStringList &segments, const QFont &font, QWidget *parent)
    : QWidget(parent)
    , m_segments(segments)
{
    setFont(font);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

void SegmentedControl::setCurrentIndex(int index)
{
    // An index out of range is ignored and the old choice stays.
    if (index < 0 || index >= m_segments.size() || index == m_current)
        return;
    m_current = index;
    update();
}

// With a widest title of 40, each segment is 40 + 2 * 12 = 64 wide.
qreal SegmentedControl::segmentWidth() const
{
    // Equal segments, as wide as the widest title needs.
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (const QString &segment : m_segments)
        widest = std::max(widest, metrics.horizontalAdvance(segment));
    return widest + 2 * segmentPadding;
}

QSize SegmentedControl::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // The extra 2 is the one-pixel frame on both sides, which segmentRect() takes off again: three
    // segments of 64 give 194.
    return {int(std::ceil(segmentWidth() * m_segments.size())) + 2,
            int(std::ceil(metrics.height() + 2 * verticalPadding)) + 2};
}

QSize SegmentedControl::minimumSizeHint() const
{
    return sizeHint();
}

QRectF SegmentedControl::segmentRect(int index) const
{
    // The divisor is at least 1, so an empty list does not divide by zero. At width 194 with three
    // segments, each is 64 wide and the last starts at 129.
    const qreal width = (rect().width() - 2.0) / std::max<qsizetype>(1, m_segments.size());
    return {1 + index * width, 1, width, rect().height() - 2.0};
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette &colours = paletteOf(*this);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colours.border, 1));
    painter.setBrush(colours.surfaceSunk);
    painter.drawRoundedRect(outer, radius, radius);

    painter.setFont(font());
    for (int i = 0; i < m_segments.size(); ++i) {
        const QRectF box = segmentRect(i);
        // A divider is left out on both sides of the raised segment, whose own outline separates
        // it. With segment 1 of four chosen, only the one before segment 3 is drawn.
        if (i == m_current) {
            painter.setPen(QPen(colours.borderStrong, 1));
            painter.setBrush(colours.surface);
            painter.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), radius - 2, radius - 2);
        } else if (i > 0 && i - 1 != m_current) {
            painter.setPen(QPen(colours.border, 1));
            painter.drawLine(QPointF(box.left(), box.top() + 5), QPointF(box.left(), box.bottom() - 5));
        }
        painter.setPen(!isEnabled() ? colours.faint : i == m_current ? colours.text : colours.muted);
        painter.drawText(box, Qt::AlignCenter, m_segments.at(i));
    }
    if (showsFocusRing(this) && hasFocus()) {
        painter.setPen(QPen(colours.accent, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    for (int i = 0; i < m_segments.size(); ++i) {
        if (segmentRect(i).contains(event->position()))
            choose(i);
    }
}

void SegmentedControl::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        // The keys stop at the ends instead of wrapping: at the first segment the index stays 0,
        // and choose() drops it as no change.
        choose(std::max(0, m_current - 1));
        break;
    case Qt::Key_Right:
        choose(std::min(int(m_segments.size()) - 1, m_current + 1));
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void SegmentedControl::choose(int index)
{
    if (index == m_current || index < 0 || index >= m_segments.size())
        return;
    // The index is stored before the signal goes out, so a slot that reads currentIndex() gets the
    // new choice.
    m_current = index;
    update();
    Q_EMIT activated(index);
}

} // namespace orvella

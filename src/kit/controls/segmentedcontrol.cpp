/*
 * Draws a row of equal choices, in a compact segmented look or a stretching tab look, and keeps
 * which one is current. The mouse and the arrow keys go through choose(), which announces the
 * choice with activated(); setCurrentIndex() makes the same move silently for program code. Both
 * store the index first and then report the change to assistive technology, which reads it back.
 * Painting, hit testing and the accessible rectangles all take their geometry from segmentRect(),
 * so the size hints and that method must keep the same margins.
 */
#include "kit/controls/segmentedcontrol.h"

#include "kit/controls/segmentedaccess.h"

#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <utility>

namespace orvella {

namespace {

// These three measure the segmented look; the tab look has its own numbers where it is sized and
// painted.
constexpr qreal segmentPadding = 12;
constexpr qreal verticalPadding = 4;
constexpr qreal cornerRadius = 6;

} // namespace

SegmentedControl::SegmentedControl(const QStringList &segments, const QFont &font, QWidget *parent)
    : SegmentedControl(segments, font, Look::Segments, parent)
{
}

SegmentedControl::SegmentedControl(const QStringList &segments, const QFont &font, Look look, QWidget *parent)
    : QWidget(parent)
    , m_segments(segments)
    , m_look(look)
{
    setFont(font);
    setFocusPolicy(Qt::StrongFocus);
    // Done while constructing, so the control is marked before a reader can ask for its interface.
    exposeSegments(this);
    // The segmented look keeps to its size hint; tabs share out whatever width the layout gives.
    if (m_look == Look::Segments) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAttribute(Qt::WA_Hover);
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
}

// An index out of range is ignored, and so is the current one, which keeps a repeated call from
// being told to the reader as a change.
void SegmentedControl::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_segments.size() || index == m_current)
        return;
    const int previous = std::exchange(m_current, index);
    update();
    reportSegmentChange(this, previous, m_current);
}

qreal SegmentedControl::segmentWidth() const
{
    // Equal segments, as wide as the widest title needs.
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (const QString &segment : m_segments)
        widest = std::max(widest, metrics.horizontalAdvance(segment));
    // Titles 30 and 41.5 wide make both segments 65.5: the wider one plus 12 at each side.
    return widest + 2 * segmentPadding;
}

QSize SegmentedControl::sizeHint() const
{
    if (m_look == Look::Tabs) {
        int widest = 0;
        for (const QString &segment : m_segments)
            widest = qMax(widest, fontMetrics().horizontalAdvance(segment));
        // 24 is room around a title, 4 the two-pixel margin at both ends that segmentRect()
        // leaves. Three tabs whose widest title is 50 ask for 3 * 74 + 4 = 226.
        return {int(m_segments.size()) * (widest + 24) + 4, fontMetrics().height() + 12};
    }
    const QFontMetricsF metrics(font());
    // Rounded up so no title loses a fraction of a pixel, plus the one-pixel margin on both sides.
    // Two segments of 65.5 give 131 + 2 = 133.
    return {int(std::ceil(segmentWidth() * m_segments.size())) + 2,
            int(std::ceil(metrics.height() + 2 * verticalPadding)) + 2};
}

QSize SegmentedControl::minimumSizeHint() const
{
    // Tabs may shrink to 40 pixels apiece because paintTabs() shortens titles that do not fit;
    // paintSegments() does not, so that look keeps its full size.
    if (m_look == Look::Tabs)
        return {int(m_segments.size()) * 40, sizeHint().height()};
    return sizeHint();
}

QRectF SegmentedControl::segmentRect(int index) const
{
    // At least one, so that an empty control does not divide by zero.
    const qsizetype count = std::max<qsizetype>(1, m_segments.size());
    if (m_look == Look::Tabs) {
        // Whole pixels, the remainder spread over the segments.
        const int inner = width() - 4;
        // Multiplying before dividing makes a tab's right edge equal the next one's left, with no
        // gap. At width 104 with three tabs, inner is 100 and the edges fall at 2, 35, 68 and 102,
        // so the widths are 33, 33 and 34.
        const int left = 2 + int(inner * index / count);
        const int right = 2 + int(inner * (index + 1) / count);
        return QRect(left, 2, right - left, height() - 4);
    }
    // Fractions are kept here: the segments split the inner width exactly and may meet between
    // pixels.
    const qreal width = (rect().width() - 2.0) / count;
    return {1 + index * width, 1, width, rect().height() - 2.0};
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_look == Look::Tabs)
        paintTabs(painter);
    else
        paintSegments(painter);
}

void SegmentedControl::paintSegments(QPainter &painter)
{
    const Palette &colours = paletteOf(*this);
    const QColor edge = controlEdge(colours);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(colours.surfaceSunk);
    painter.drawRoundedRect(outer, cornerRadius, cornerRadius);

    painter.setFont(font());
    for (int i = 0; i < m_segments.size(); ++i) {
        const QRectF box = segmentRect(i);
        const bool chosen = i == m_current;
        if (chosen) {
            // The chosen segment is filled, so it stands apart from the track
            // in either colour set and not by a shade alone.
            painter.setPen(Qt::NoPen);
            painter.setBrush(isEnabled() ? selectedFill(colours) : colours.borderStrong);
            painter.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), cornerRadius - 2, cornerRadius - 2);
        } else if (i > 0 && i - 1 != m_current) {
            // A divider stands at a segment's left edge, but not on either side of the filled one.
            // With four segments and the second chosen, the only divider is the one before the
            // fourth.
            painter.setPen(QPen(colours.border, 1));
            painter.drawLine(QPointF(box.left(), box.top() + 5), QPointF(box.left(), box.bottom() - 5));
        }
        painter.setPen(!isEnabled() ? colours.faint : chosen ? QColor(Qt::white) : colours.muted);
        painter.drawText(box, Qt::AlignCenter, m_segments.at(i));
    }
    // Painted last, so the fill and the dividers do not cover it. Inset by one, the two-pixel pen
    // stays inside the widget.
    if (showsFocusRing(this) && hasFocus()) {
        painter.setPen(QPen(colours.accent, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
    }
}

void SegmentedControl::paintTabs(QPainter &painter)
{
    const Palette &colours = paletteOf(*this);
    painter.setPen(QPen(controlEdge(colours), 1));
    painter.setBrush(colours.surfaceSunk);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    const bool ring = hasFocus() && showsFocusRing(this);
    // The chosen tab is filled before the titles are drawn, so its own title lands on top.
    const QRectF chosen = segmentRect(m_current).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(selectedFill(colours));
    // The ring in the text colour: the chosen segment's fill is the accent.
    painter.setPen(ring ? QPen(colours.text, 2) : Qt::NoPen);
    // The ring's pen is two pixels wide, so its outline moves in another half pixel to stay within
    // the tab.
    painter.drawRoundedRect(ring ? chosen.adjusted(0.5, 0.5, -0.5, -0.5) : chosen, 6, 6);
    for (int i = 0; i < m_segments.size(); ++i) {
        const QRect box = segmentRect(i).toRect();
        painter.setPen(i == m_current ? QColor(Qt::white) : colours.muted);
        // A title too long for its tab ends in an ellipsis, with 3 pixels kept free at each side.
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(m_segments.at(i), Qt::ElideRight, box.width() - 6));
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A press on the margin around the segments hits none and changes nothing. In the segmented
    // look a shared edge counts as inside both neighbours, and the lower index takes it.
    for (int i = 0; i < m_segments.size(); ++i) {
        // Tabs meet on whole pixels; a click on a seam goes to the segment it starts.
        const bool hit = m_look == Look::Tabs ? segmentRect(i).toRect().contains(event->position().toPoint())
                                              : segmentRect(i).contains(event->position());
        if (hit) {
            choose(i);
            return;
        }
    }
}

void SegmentedControl::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        // Stepping past either end is refused by choose(), so the arrows stop there and do not
        // wrap round.
        choose(m_current - 1);
        break;
    case Qt::Key_Right:
        choose(m_current + 1);
        break;
    default:
        // Other keys go to the base class, which leaves them for the parent to handle.
        QWidget::keyPressEvent(event);
    }
}

// The queued call is tied to this object, so it is dropped if the control is destroyed first.
void SegmentedControl::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Qt tells the group's own focus after this event; the chosen segment is
    // told after that, so a reader ends on the choice rather than the group.
    QMetaObject::invokeMethod(this, [this] { reportSegmentFocus(this); }, Qt::QueuedConnection);
}

// The user's way to change the choice. Choosing the current segment again does nothing, so
// activated() stands for a real change.
void SegmentedControl::choose(int index)
{
    if (index == m_current || index < 0 || index >= m_segments.size())
        return;
    const int previous = std::exchange(m_current, index);
    update();
    reportSegmentChange(this, previous, m_current);
    // Comes last, so a slot that asks for currentIndex() gets the new choice.
    Q_EMIT activated(index);
}

} // namespace orvella

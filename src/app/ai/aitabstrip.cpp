/*
 * Draws a row of segments on one sunken track and turns a click or an arrow key into a choice of
 * segment. Mouse and keyboard both go through pick(), which moves the choice and emits picked();
 * setCurrent() moves it from code without a signal. Painting and hit testing both take their
 * places from segmentRect(), so what is drawn and what answers a click agree.
 */
#include "app/ai/aitabstrip.h"

#include "kit/drawing.h"
#include "kit/helpstyle.h"
#include "kit/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace orvella {

AITabStrip::AITabStrip(QStringList labels, QWidget *parent)
    : QWidget(parent)
    , m_labels(std::move(labels))
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(textStyleFont(TextStyle::Subheadline, QFont::Medium));
}

void AITabStrip::setCurrent(int index)
{
    if (index < 0 || index >= m_labels.size() || index == m_current)
        return;
    m_current = index;
    update();
}

// An index out of range is refused, so an arrow key at either end changes nothing: from 0, Left
// asks for -1.
void AITabStrip::pick(int index)
{
    if (index < 0 || index >= m_labels.size() || index == m_current)
        return;
    m_current = index;
    update();
    Q_EMIT picked(index);
}

// Both edges are computed from the whole inner width, so rounding does not pile up and a segment
// starts where the one before it ends. At width 101 with 4 labels the inner width is 97 and the
// edges fall at 2, 26, 50, 74 and 99.
QRect AITabStrip::segmentRect(int index) const
{
    const int count = int(m_labels.size());
    const int inner = width() - 4;
    const int left = 2 + inner * index / count;
    const int right = 2 + inner * (index + 1) / count;
    return QRect(left, 2, right - left, height() - 4);
}

QSize AITabStrip::sizeHint() const
{
    int widest = 0;
    for (const QString &label : m_labels)
        widest = qMax(widest, fontMetrics().horizontalAdvance(label));
    return {int(m_labels.size()) * (widest + 24) + 4, fontMetrics().height() + 12};
}

QSize AITabStrip::minimumSizeHint() const
{
    return {int(m_labels.size()) * 40, sizeHint().height()};
}

void AITabStrip::paintEvent(QPaintEvent *)
{
    const Palette &colours = paletteOf(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.surfaceSunk);
    painter.drawRoundedRect(QRectF(rect()), 7, 7);
    const QRectF chosen = QRectF(segmentRect(m_current)).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(colours.surface);
    painter.setPen(QPen(hasFocus() && showsFocusRing(this) ? colours.accent : colours.border, 1));
    painter.drawRoundedRect(chosen, 6, 6);
    for (int i = 0; i < m_labels.size(); ++i) {
        painter.setPen(i == m_current ? colours.text : colours.muted);
        painter.drawText(
            segmentRect(i), Qt::AlignCenter | Qt::TextSingleLine,
            fontMetrics().elidedText(m_labels.at(i), Qt::ElideRight, segmentRect(i).width() - 6));
    }
}

void AITabStrip::mousePressEvent(QMouseEvent *event)
{
    for (int i = 0; i < m_labels.size(); ++i) {
        if (segmentRect(i).contains(event->position().toPoint())) {
            pick(i);
            return;
        }
    }
}

void AITabStrip::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left)
        pick(m_current - 1);
    else if (event->key() == Qt::Key_Right)
        pick(m_current + 1);
    else
        QWidget::keyPressEvent(event);
}

} // namespace orvella

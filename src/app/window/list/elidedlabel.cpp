/*
 * Paints one line of text cut to the widget's present width; setText() keeps the uncut line, so
 * each paint can cut it afresh after a resize.
 */
#include "app/window/list/elidedlabel.h"
#include "kit/text/outsidetext.h"

#include <QFontMetrics>
#include <QPainter>

namespace orvella {

ElidedLabel::ElidedLabel(QWidget *parent)
    : QWidget(parent)
{
    // Ignored lets a layout squeeze the label below its text's width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString &text)
{
    // The namespace has to be spelled out: inside the class, shownText finds the member that cuts.
    const QString shown = orvella::shownText(text, TextPlace::OneLine);
    if (shown == m_text)
        return;
    m_text = shown;
    setAccessibleName(shown);
    updateGeometry();
    update();
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(m_text, Qt::ElideRight, width());
}

QSize ElidedLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

} // namespace orvella

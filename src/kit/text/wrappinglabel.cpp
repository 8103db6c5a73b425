#include "kit/text/wrappinglabel.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace orvella {

WrappingLabel::WrappingLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrappingLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    QTextLayout layout(text(), font());
    return layOut(layout, width - margins.left() - margins.right()) + margins.top() + margins.bottom();
}

QSize WrappingLabel::sizeHint() const
{
    const int width =
        std::min(fontMetrics().horizontalAdvance(text()) + 1, fontMetrics().averageCharWidth() * 60);
    return {width, heightForWidth(width)};
}

QSize WrappingLabel::minimumSizeHint() const
{
    return {fontMetrics().averageCharWidth() * 8, fontMetrics().height()};
}

QStringList WrappingLabel::lines() const
{
    QTextLayout layout(text(), font());
    layOut(layout, contentsRect().width());
    QStringList shown;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        shown << text().mid(line.textStart(), line.textLength());
    }
    return shown;
}

void WrappingLabel::paintEvent(QPaintEvent *)
{
    QTextLayout layout(text(), font());
    layOut(layout, contentsRect().width());
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, contentsRect().topLeft());
}

int WrappingLabel::layOut(QTextLayout &layout, int width) const
{
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return int(std::ceil(std::max(height, QFontMetricsF(font()).height())));
}

} // namespace orvella

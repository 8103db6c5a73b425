/*
 * Stacks the given widgets in one column and paints a rounded, bordered panel behind them. The
 * list is also kept, in the same order, for callers to read back.
 */
#include "kit/help/helpcard.h"

#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace orvella {

HelpCard::HelpCard(const QList<QWidget *> &content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);
    for (QWidget *widget : content)
        layout->addWidget(widget);
}

void HelpCard::paintEvent(QPaintEvent *)
{
    const Palette &colours = paletteOf(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colours.border, 1));
    painter.setBrush(colours.surfaceSunk);
    // The half-pixel inset centres the 1-pixel border on whole pixels, so the widget's edge does
    // not cut it.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

} // namespace orvella

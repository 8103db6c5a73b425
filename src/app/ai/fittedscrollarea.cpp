/*
 * Keeps a scroll area's maximum height equal to what its content needs, so a layout can shrink it
 * but not stretch it further. The constructor puts an event filter on the content; a layout
 * request or resize seen there runs fit(), which works out the new cap. Both size hints read that
 * cap back through maximumHeight().
 */
#include "app/ai/fittedscrollarea.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace orvella {

FittedScrollArea::FittedScrollArea(QWidget *content, QWidget *parent)
    : QScrollArea(parent)
{
    // Tab goes to the controls inside, and the area scrolls to them.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setWidget(content);
    content->installEventFilter(this);
    fit();
}

QSize FittedScrollArea::sizeHint() const
{
    const QWidget *content = widget();
    return content ? QSize(content->sizeHint().width(), maximumHeight()) : QScrollArea::sizeHint();
}

QSize FittedScrollArea::minimumSizeHint() const
{
    const QWidget *content = widget();
    const int width = content ? content->minimumSizeHint().width() : 0;
    // Short content lowers the floor: a cap of 80 gives a minimum of 80, a cap of 400 gives 120.
    return {width, std::min(maximumHeight(), floorHeight)};
}

bool FittedScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        fit();
    return QScrollArea::eventFilter(watched, event);
}

void FittedScrollArea::fit()
{
    const QWidget *content = widget();
    if (!content)
        return;
    // The content's height at the width it is given, so wrapped texts count.
    const int width = viewport()->width() > 0 ? viewport()->width() : content->sizeHint().width();
    const int wanted = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    const int height = std::max(0, wanted) + 2 * frameWidth();
    // A new maximum can resize the content, which leads back here through the event filter;
    // stopping at an unchanged height ends that round.
    if (height != maximumHeight()) {
        setMaximumHeight(height);
        updateGeometry();
    }
}

} // namespace orvella

/*
 * Draws single lines, shows tool tips and sorts mouse events for painted rows, keeping nothing
 * between calls. A caller can test a PointerStep's position with hitsControl() and hand the
 * outcome to ControlPress.
 */
#include "kit/drawing/paintedrow.h"

#include "kit/drawing/drawing.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace orvella {

void paintElidedLine(QPainter &painter, const QRect &rect, const QString &text, const QFont &font,
                     const QColor &colour, int flags)
{
    // The painter keeps this font and pen afterwards. The text is measured in the same font, so
    // the cut matches what is drawn.
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(rect, flags,
                     QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(0, rect.width())));
}

void showControlToolTip(const QHelpEvent &event, QWidget *widget, const QString &text, const QRect &area)
{
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event.globalPos(), plainToolTip(text), widget, area);
}

PointerStep PointerStep::of(const QEvent &event, bool doubleClickPresses)
{
    PointerStep step;
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        step.kind = Press;
        break;
    case QEvent::MouseButtonDblClick:
        // Qt sends a double click in place of the second press, so unless it counts as one, the
        // release after it has no press to end.
        step.kind = doubleClickPresses ? Press : Other;
        break;
    case QEvent::MouseButtonRelease:
        step.kind = Release;
        break;
    default:
        break;
    }
    // Only mouse events may reach the cast below.
    if (step.kind == Other)
        return step;
    const auto &mouse = static_cast<const QMouseEvent &>(event);
    step.left = mouse.button() == Qt::LeftButton;
    step.at = mouse.position();
    return step;
}

} // namespace orvella

/*
 * Lays out and paints the rows of the tray panel and answers the pointer over them.
 * CompactRowGeometry::of places the button and the texts: painting, size hints, tooltips and
 * clicks each work it out afresh from the row's top and width, so what is hit is what is drawn.
 * Its x starts at the row's left edge while its y is the view's, so callers shift x alone. A press
 * and release on the done button emits toggleRequested; changing the model is left to the
 * receivers.
 */
#include "app/program/tray/compactrowdelegate.h"

#include "app/program/tray/compactrowmodel.h"
#include "app/program/tray/traystate.h"
#include "kit/drawing/drawing.h"
#include "kit/drawing/icons.h"
#include "kit/drawing/paintedrow.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"
#include "model/servicetext.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

constexpr qreal bodySize = 13;

// Used for measuring in CompactRowGeometry::of and again for painting: were the two to differ,
// lines broken to fit would no longer fit when drawn.
QFont rowTitleFont()
{
    return textStyleFont(TextStyle::Body);
}

QFont sourceFont()
{
    return textStyleFont(TextStyle::Caption);
}

// Wraps at word boundaries (anywhere in a word too long for a line) and
// keeps two lines; the second one ends with "…" when the title goes on.
QStringList twoLines(const QString &text, const QFont &font, qreal width)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.isEmpty()) {
            lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        } else {
            // Everything from the second line's start, not just what fitted on it: elidedText adds
            // the "…" only when it is given more than the width holds.
            const QString rest = text.mid(line.textStart()).trimmed();
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
        }
    }
    layout.endLayout();
    return lines;
}

// A small button: its hit area reaches a little beyond what is drawn.
constexpr qreal buttonReach = 4;

// Null for an index outside the rows or from a model of another type, such as a proxy put in
// between; every caller checks for it before laying out a row.
const Item *itemAt(const QModelIndex &index)
{
    const auto *model = qobject_cast<const CompactRowModel *>(index.model());
    return model ? model->item(index) : nullptr;
}

} // namespace

CompactRowGeometry CompactRowGeometry::of(const Item &item, qreal top, qreal width)
{
    CompactRowGeometry g;
    const QFont body = rowTitleFont();
    const QFontMetricsF bodyMetrics(body);
    const qreal side = symbolSide(bodySize);
    const qreal lineHeight = bodyMetrics.lineSpacing();
    const qreal left = sideMargin;
    const qreal right = width - sideMargin;
    const qreal textTop = top + verticalMargin;
    const qreal baseline = textTop + bodyMetrics.ascent();

    // Centred on the first line's height, so the symbol stays beside that line when the title
    // wraps to a second.
    g.check = QRectF(left, textTop + (bodyMetrics.height() - side) / 2, side, side);
    const qreal titleLeft = g.check.right() + spacing;
    // Without a source the title may run to 15 short of the right margin: in a row 360 wide, right
    // is 346 and the title ends at 331.
    qreal titleRight = right - spacing - flexibleSpace;

    const QString source = item.source ? oneLine(*item.source).trimmed() : QString();
    if (!source.isEmpty()) {
        const QFont caption = sourceFont();
        const QFontMetricsF captionMetrics(caption);
        // The source takes at most two fifths of the room right of the symbol. With 300 there, it
        // is cut at 120 and the title keeps at least 300 - 120 - 24 = 156.
        const qreal room = std::max<qreal>(0, (right - titleLeft) * 0.4);
        g.sourceText = captionMetrics.elidedText(source, Qt::ElideRight, room);
        const qreal sourceWidth = captionMetrics.horizontalAdvance(g.sourceText);
        g.source = QRectF(right - sourceWidth, baseline - captionMetrics.ascent(), sourceWidth,
                          captionMetrics.height());
        titleRight = g.source.left() - spacing - flexibleSpace - spacing;
    }

    // At least 1 wide, because twoLines gives no lines at all for a width of zero or less.
    g.titleLines = twoLines(oneLine(item.title), body, std::max<qreal>(1, titleRight - titleLeft));
    const qreal titleHeight = std::max<qsizetype>(1, g.titleLines.size()) * lineHeight;
    g.title = QRectF(titleLeft, textTop, std::max<qreal>(0, titleRight - titleLeft), titleHeight);
    // Rounded up because sizeHint cuts the height to a whole number: 44.6 would become 44 and
    // leave the row short, where 45 holds it.
    g.height = std::ceil(verticalMargin * 2 + std::max(titleHeight, side));
    return g;
}

QString CompactRowDelegate::toggleToolTip(const Item &item)
{
    return item.isDone() ? u"Mark as not done"_s : u"Mark as done"_s;
}

void CompactRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const Item *item = itemAt(index);
    if (!item || !option.widget)
        return;
    const Palette &colours = paletteOf(*option.widget);
    const QRectF rect(option.rect);
    const CompactRowGeometry g = CompactRowGeometry::of(*item, rect.top(), rect.width());
    painter->save();
    // Only x is moved: the geometry was already laid out from rect.top(), and adding that again
    // would put the row at twice its depth.
    painter->translate(rect.left(), 0);
    painter->setRenderHint(QPainter::Antialiasing);
    const bool done = item->isDone();
    Icons::paint(*painter, done ? u"checkmark.circle.fill"_s : u"circle"_s, g.check,
                 done ? colours.accent : colours.muted);

    const QFont body = rowTitleFont();
    const QFontMetricsF bodyMetrics(body);
    painter->setFont(body);
    painter->setPen(done ? colours.muted : colours.text);
    qreal baseline = g.title.top() + bodyMetrics.ascent();
    for (const QString &line : g.titleLines) {
        painter->drawText(QPointF(g.title.left(), baseline), line);
        baseline += bodyMetrics.lineSpacing();
    }
    if (!g.sourceText.isEmpty()) {
        const QFont caption = sourceFont();
        painter->setFont(caption);
        painter->setPen(colours.faint);
        painter->drawText(QPointF(g.source.left(), g.source.top() + QFontMetricsF(caption).ascent()),
                          g.sourceText);
    }
    painter->restore();
    // The row the keyboard is on, while the keyboard is in the list.
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // The ring uses rect, which is in the view's coordinates, so it is drawn after restore() has
    // undone the shift; before it, rect.left() would count twice.
    if (option.state.testFlag(QStyle::State_HasFocus) && view && view->hasFocus() && showsFocusRing(view)) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(colours.accent, 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(rect.adjusted(4, 1, -4, -1), 5, 5);
        painter->restore();
    }
}

QSize CompactRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Item *item = itemAt(index);
    if (!item)
        return {};
    // The rows are as wide as the view's viewport (less any scroll bar).
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // The height depends on the width, as a narrower row may wrap its title. The option's own
    // width goes first, then the viewport's, and 360 serves where there is no view.
    const qreal width = option.rect.width() > 0 ? option.rect.width()
        : view                                  ? view->viewport()->width()
                                                : 360;
    return {int(width), int(CompactRowGeometry::of(*item, 0, width).height)};
}

bool CompactRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const Item *item = itemAt(index);
    if (!item || !view || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QRectF rect(option.rect);
    const CompactRowGeometry g = CompactRowGeometry::of(*item, rect.top(), rect.width());
    const QPointF at = event->pos() - QPointF(rect.left(), 0);
    QString text;
    // The source's rectangle is non-empty only when the item has a source, so testing it first is
    // what allows item->source to be dereferenced in the last branch.
    if (hitsControl(g.check, at, buttonReach))
        text = toggleToolTip(*item);
    else if (g.title.contains(at))
        text = ServiceText::shownLine(item->title);
    else if (!g.source.isEmpty() && g.source.contains(at))
        text = ServiceText::shownLine(*item->source);
    showControlToolTip(*event, view->viewport(), text, option.rect);
    // A row with nothing to tell leaves the event to the view's parents.
    if (text.isEmpty())
        event->ignore();
    return true;
}

bool CompactRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    const PointerStep step = PointerStep::of(*event, true);
    if (step.kind == PointerStep::Other)
        return false;
    const Item *item = itemAt(index);
    if (!item || !step.left)
        return false;
    const QRectF rect(option.rect);
    const CompactRowGeometry g = CompactRowGeometry::of(*item, rect.top(), rect.width());
    const bool onButton = hitsControl(g.check, step.at - QPointF(rect.left(), 0), buttonReach);
    if (step.isPress()) {
        // Recorded even off the button, with onButton false, so that a press that starts on the
        // title and ends over the button does not tick.
        m_press.press(index, onButton);
        // The row takes the pointer, and does nothing else.
        return true;
    }
    if (m_press.release(index, onButton)) {
        // A copy: the receivers change the model under the row.
        const Item toggled = *item;
        Q_EMIT toggleRequested(toggled);
    }
    return true;
}

} // namespace orvella

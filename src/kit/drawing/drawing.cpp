/*
 * Holds the measuring and painting helpers that controls share: symbol sizes, capsule shapes,
 * focus rings, tool tip text and rows of mixed parts. A PillRow is filled first, each part
 * measured as it is added; size() then sums those measurements and paint() walks the same parts in
 * the same order with the same spacing, so the two agree. The painting helpers save and restore
 * the painter, leaving the caller's pen, brush and font as they were.
 */
#include "kit/drawing/drawing.h"

#include "kit/drawing/icons.h"
#include "kit/theme/helpstyle.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>

namespace orvella {

qreal symbolSide(qreal size)
{
    // Rounded to whole pixels: a font of 17 pixels gives 19.55, so a side of 20.
    return std::round(QFontInfo(systemFont(size)).pixelSize() * 1.15);
}

QSize ceilSize(const QSizeF &size)
{
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

QPainterPath capsulePath(const QRectF &rect)
{
    QPainterPath path;
    // Half the shorter side makes the short ends full half circles; a square becomes a circle.
    const qreal radius = std::min(rect.width(), rect.height()) / 2.0;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

void paintCapsule(QPainter &painter, const QRectF &rect, std::optional<QColor> fill,
                  std::optional<QColor> outline)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill)
        painter.fillPath(capsulePath(rect), *fill);
    if (outline) {
        painter.setPen(QPen(*outline, 1.0));
        painter.setBrush(Qt::NoBrush);
        // A 1 pixel pen straddles its path, so half a pixel of inset keeps the whole stroke inside
        // `rect`.
        painter.drawPath(capsulePath(rect.adjusted(0.5, 0.5, -0.5, -0.5)));
    }
    painter.restore();
}

void paintFocusRing(QPainter &painter, const QRectF &rect, const QColor &colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    // The same for a 2 pixel pen: inset by 1, the ring's outer edge meets the edge of `rect`.
    painter.drawPath(capsulePath(rect.adjusted(1, 1, -1, -1)));
    painter.restore();
}

namespace {

// Up to this wide a tool tip stays on one line; a longer text wraps.
constexpr int toolTipLineWidth = 420;

} // namespace

QString plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return {};
    // A tool tip that is rich text wraps at a width of its own choosing, which
    // breaks short texts over two or three lines; what fits the width stays on one.
    const QFontMetrics metrics(QToolTip::font());
    const QStringList lines = text.split(u'\n');
    // Each line is measured by itself, so a text of many short lines still counts as fitting.
    const bool fits = std::all_of(lines.cbegin(), lines.cend(), [&metrics](const QString &line) {
        return metrics.horizontalAdvance(line) <= toolTipLineWidth;
    });
    if (!fits)
        return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
    // As rich text the string must be escaped, or a "<" in it would be taken for markup; "pre"
    // keeps its own line breaks and adds none.
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

PillRow::PillRow(qreal spacing)
    : m_spacing(spacing)
{
}

void PillRow::addSymbol(const QString &symbol, qreal size, const QColor &colour)
{
    const qreal side = symbolSide(size);
    m_parts.push_back({Kind::Symbol, symbol, {}, colour, {}, {}, QSizeF(side, side)});
}

void PillRow::addText(const QString &text, const QFont &font, const QColor &colour, bool elidable)
{
    const QFontMetricsF metrics(font);
    // Rounded up, so that the text still fits its box when paint() elides it to that same width.
    const QSizeF size(std::ceil(metrics.horizontalAdvance(text)), std::ceil(metrics.height()));
    m_parts.push_back({Kind::Text, text, font, colour, {}, {}, size, elidable});
}

void PillRow::addBadge(const QString &text, const QFont &font, const QColor &colour, const QColor &fill,
                       QMarginsF padding)
{
    const QFontMetricsF metrics(font);
    QSizeF size(std::ceil(metrics.horizontalAdvance(text)), std::ceil(metrics.height()));
    size = size.grownBy(padding);
    // Never narrower than tall, so a short text gets a circle: 15 by 18 becomes 18 by 18.
    size.setWidth(std::max(size.width(), size.height()));
    m_parts.push_back({Kind::Badge, text, font, colour, fill, padding, size});
}

QSizeF PillRow::size() const
{
    qreal width = 0;
    qreal height = 0;
    for (const Part &part : m_parts) {
        width += part.size.width();
        height = std::max(height, part.size.height());
    }
    // The gaps lie between parts: three parts have two. Without the check, an empty row would
    // subtract 1 from an unsigned 0 and come out enormously wide.
    if (!m_parts.empty())
        width += m_spacing * qreal(m_parts.size() - 1);
    return {width, height};
}

void PillRow::paint(QPainter &painter, const QRectF &rect) const
{
    // A row 120 wide in a `rect` of 100 is short by 20: an elidable text of 50 is cut to 30, and
    // the other parts keep their width. A part smaller than the shortfall stops at 0.
    const qreal shortBy = std::max(0.0, size().width() - rect.width());
    qreal x = rect.left();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const Part &part : m_parts) {
        qreal width = part.size.width();
        if (part.elidable)
            width = std::max(0.0, width - shortBy);
        const QRectF box(x, rect.center().y() - part.size.height() / 2.0, width, part.size.height());
        switch (part.kind) {
        case Kind::Symbol:
            Icons::paint(painter, part.content, box, part.colour);
            break;
        case Kind::Text: {
            painter.setFont(part.font);
            painter.setPen(part.colour);
            const QString shown = part.elidable
                ? QFontMetricsF(part.font).elidedText(part.content, Qt::ElideRight, box.width())
                : part.content;
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
            break;
        }
        case Kind::Badge:
            painter.fillPath(capsulePath(box), part.fill);
            painter.setFont(part.font);
            painter.setPen(part.colour);
            painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, part.content);
            break;
        }
        // Advances by the width as painted, so the parts after a shortened text move up against
        // it.
        x += width + m_spacing;
    }
    painter.restore();
}

} // namespace orvella

/*
 * Lays out the label's text itself instead of leaving it to QLabel. Measuring, listing lines,
 * testing for a cut and painting each build a fresh layout from the current text and font and pass
 * it through layOut, so equal widths give equal line breaks. cutLine must come after layOut, since
 * it judges by where the last laid-out line ends.
 */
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
    // A vertical policy of Minimum makes the hinted height the least a layout gives, so the label
    // may be stretched but its lines are not squeezed out.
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
    // With an average character of 7 pixels the hint stops at 420: a text 900 pixels long asks for
    // 420 and the height it wraps to there, a text of 100 pixels asks for 101.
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
    const int width = contentsRect().width();
    layOut(layout, width);
    QStringList shown;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        shown << text().mid(line.textStart(), line.textLength());
    }
    // A non-empty cut means at least one line was laid out, so last() has an entry to replace.
    if (const QString cut = cutLine(layout, width); !cut.isEmpty())
        shown.last() = cut;
    return shown;
}

void WrappingLabel::setMaximumLines(int lines)
{
    if (lines == m_maximumLines)
        return;
    // A negative count becomes 0, which lifts the cap.
    m_maximumLines = std::max(0, lines);
    // The cap feeds heightForWidth and sizeHint, so the parent layout has to ask for them again.
    updateGeometry();
    update();
}

bool WrappingLabel::isCut() const
{
    QTextLayout layout(text(), font());
    const int width = contentsRect().width();
    layOut(layout, width);
    return !cutLine(layout, width).isEmpty();
}

QString WrappingLabel::cutLine(const QTextLayout &layout, int width) const
{
    if (layout.lineCount() == 0)
        return {};
    const QTextLine last = layout.lineAt(layout.lineCount() - 1);
    // With a cap of 2 and 40 characters, a second line starting at 15 with length 14 ends at 29,
    // short of 40, so the text is cut and elided from position 15 on.
    const qsizetype end = last.textStart() + last.textLength();
    if (end >= text().size())
        return {};
    // The rest of the text on one line, so the ellipsis lands where the line ends.
    QString rest = text().mid(last.textStart()).simplified();
    return fontMetrics().elidedText(rest, Qt::ElideRight, std::max(1, width));
}

void WrappingLabel::paintEvent(QPaintEvent *)
{
    QTextLayout layout(text(), font());
    const int width = contentsRect().width();
    layOut(layout, width);
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QString cut = cutLine(layout, width);
    if (cut.isEmpty()) {
        // QLabel tracks a selection the mouse makes but does not paint it here.
        QList<QTextLayout::FormatRange> selection;
        if (hasSelectedText()) {
            QTextLayout::FormatRange range;
            range.start = selectionStart();
            range.length = int(selectedText().size());
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selection.append(range);
        }
        layout.draw(&painter, contentsRect().topLeft(), selection);
        return;
    }
    const QPointF origin = contentsRect().topLeft();
    for (int i = 0; i + 1 < layout.lineCount(); ++i)
        layout.lineAt(i).draw(&painter, origin);
    // Only the last line is replaced by the elided string. drawText takes a baseline, not a top
    // edge, hence the ascent added to the line's position.
    const QTextLine last = layout.lineAt(layout.lineCount() - 1);
    painter.drawText(QPointF(origin.x(), origin.y() + last.y() + last.ascent()), cut);
}

int WrappingLabel::layOut(QTextLayout &layout, int width) const
{
    // A line feed starts a new line, as in a QLabel; a text layout on its
    // own would run the lines together. The text keeps its length, so
    // positions in it still match the label's.
    if (layout.text().contains(u'\n'))
        layout.setText(QString(layout.text()).replace(u'\n', QChar::LineSeparator));
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // Keeps the shaped text after endLayout, so drawing the lines does not shape it again.
    layout.setCacheEnabled(true);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, height));
        height += line.height();
        // The line just created is already counted: a cap of 3 stops after the third, and the text
        // left over is what cutLine detects.
        if (m_maximumLines > 0 && layout.lineCount() >= m_maximumLines)
            break;
    }
    layout.endLayout();
    // Rounded up so a fraction of a pixel is not lost (32.8 becomes 33); an empty text still takes
    // the height of one line.
    return int(std::ceil(std::max(height, QFontMetricsF(font()).height())));
}

} // namespace orvella

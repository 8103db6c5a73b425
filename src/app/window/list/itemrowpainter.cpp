/*
 * Turns an item and a row rectangle into a painted row in three steps. ItemRowStyle::of picks
 * colours, symbols and texts, layout places the parts, and paint draws them from those two results
 * alone with the item for its texts and colours. RowMetrics::of measures fonts, symbols, pills and
 * due labels beforehand, and the painter keeps a copy of the result. The widths to the right of
 * the title come from rowClaim and columns, which must add up the same gaps that layout lays down.
 * Section headers take a separate path through lateCapsule and paintHeader.
 */
#include "app/window/list/itemrowpainter.h"

#include "kit/drawing/drawing.h"
#include "kit/drawing/icons.h"
#include "kit/marks/intelligencemarkview.h"
#include "kit/pills/labels.h"
#include "kit/pills/prioritystars.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/palette.h"
#include "kit/theme/theme.h"
#include "model/duelabel.h"
#include "model/noteline.h"
#include "model/servicetext.h"
#include "model/shortdateformat.h"
#include "model/wireenum.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPixmapCache>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// Distances in pixels at the 13-point body size.
constexpr qreal inset = 10;
constexpr qreal spacing = 9;
constexpr qreal stripeHeight = 28;
// Only the row height uses this: with 6 more pixels it makes a row 46 high at scale 1.
constexpr qreal textFrame = 40;
constexpr qreal secondLineHeight = 18;
constexpr qreal lineGap = 2;
constexpr qreal titleGap = 5;
constexpr qreal secondLineGap = 6;
// Kept clear between the text column and the channel pill with a spacing on either side, so the
// two are 9 + 8 + 9 = 26 pixels apart.
constexpr qreal minimumSpace = 8;
constexpr qreal whoWidth = 130;
// What the due column gets while there is room; a locale whose labels need more widens it through
// dueNeed.
constexpr qreal dueWidth = 76;
// The narrowest the who column is still drawn at.
constexpr qreal whoFloor = 48;
constexpr qreal markWidth = 12;
constexpr qreal starGap = 1;
// Layout grows a label's size by this and paint removes it from the rectangle again, so both must
// use the same margins. It adds 12 to the width and 5 to the height.
const QMarginsF pillPadding(6, 2.5, 6, 2.5);
const QMarginsF chipPadding(6, 2.5, 6, 2.5);

// Every due label in the (bold) font late days are drawn in: the relative
// words, and the short date of each day of a year, which covers every
// weekday and month name of the locale.
qreal widestDueLabel(const QFont &font)
{
    const QFontMetricsF metrics(font);
    // A fixed day, so the result depends on the font and the locale but not on when it is
    // measured.
    const QDate today(2026, 1, 1);
    const ShortDateFormat dates;
    qreal widest = 0;
    // From six days before to one day after, the days measured through DueLabel; the loop below
    // measures plain dates.
    for (int offset = -6; offset <= 1; ++offset)
        widest = std::max(widest, metrics.horizontalAdvance(DueLabel::text(today.addDays(offset), today, dates)));
    for (QDate day = today; day.year() == today.year(); day = day.addDays(1))
        widest = std::max(widest, metrics.horizontalAdvance(dates.format(day)));
    // Rounded up so that a label as wide as the widest still fits the column and is not elided for
    // a fraction of a pixel.
    return std::ceil(widest);
}

// Multiplies the alpha the colour already has instead of replacing it: a colour at 0.5 faded by
// 0.4 ends at 0.2.
QColor faded(QColor colour, qreal opacity)
{
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

// A row is given the start of a text the service keeps at any length, so a
// paint costs the same for a title of a megabyte as for one of a line.
QString oneLine(const QString &text)
{
    return ServiceText::shownLine(text);
}

// The title in at most `maxLines` lines of `width`, the last one cut at its end.
QStringList wrapped(const QString &text, const QFont &font, qreal width, int maxLines)
{
    const QFontMetricsF metrics(font);
    // A text that fits comes back whole as a single line, and an empty text as one empty line, so
    // a title still takes up one line of height.
    if (maxLines <= 1 || metrics.horizontalAdvance(text) <= width)
        return {metrics.elidedText(text, Qt::ElideRight, width)};
    QTextLayout layout(text, font);
    QTextOption option;
    // A word longer than the line is broken inside; with breaks at word boundaries alone it would
    // run past the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last allowed line takes the rest of the text, not just what the layout would put on
        // it, so that the ellipsis shows where words are missing. With two lines, the first is
        // broken by the layout and the second is everything after it, elided.
        if (i == maxLines - 1) {
            lines.append(metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        // The layout counts the space at a break as part of the line; trimmed, it does not widen
        // the title and push the stars away.
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

// A symbol and a text side by side, 3 pixels apart, as the kit's pills draw them.
struct SymbolText
{
    QString symbol;
    qreal side;
    QString text;
    QFont font;

    // Rounded up, so that paint in a rectangle of exactly size() does not elide the text.
    qreal textWidth() const { return std::ceil(QFontMetricsF(font).horizontalAdvance(text)); }
    QSizeF size() const
    {
        return {side + 3 + textWidth(), std::max(side, std::ceil(QFontMetricsF(font).height()))};
    }

    // Draws into whatever width it is given: the symbol keeps its side and the text is elided into
    // the rest. A link chip narrowed by layout relies on this.
    void paint(QPainter &painter, const QRectF &rect, const QColor &colour) const
    {
        const qreal cy = rect.center().y();
        Icons::paint(painter, symbol, QRectF(rect.left(), cy - side / 2, side, side), colour);
        const QRectF textBox(rect.left() + side + 3, rect.top(), std::max(0.0, rect.width() - side - 3),
                             rect.height());
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetricsF(font).elidedText(text, Qt::ElideRight, textBox.width()));
    }
};

SymbolText channelLabelOf(const RowMetrics &m, Channel channel)
{
    return {channelSymbol(channel), m.pillSymbolSide, channelLabel(channel), m.pill};
}

SymbolText linkLabelOf(const RowMetrics &m, const ItemLink &link)
{
    return {u"link"_s, m.pillSymbolSide, oneLine(link.label), m.chip};
}

// Renders the mark widget once per colour and pixel ratio and keeps the picture in the
// application's pixmap cache, so rows do not build a widget at each paint. The cache may drop it,
// in which case it is rendered again. It creates a widget, so it belongs on the GUI thread.
QPixmap markPixmap(const QWidget &view, MotionDriver &motion, const QColor &colour, qreal dpr)
{
    // Colour and ratio both change the pixels, so a new palette or a screen of another ratio must
    // not find the old picture.
    const QString key = u"orvella-row-mark:%1:%2"_s.arg(colour.rgba(), 8, 16).arg(dpr);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    IntelligenceMarkView mark(motion, markWidth, false, colour);
    mark.setFont(view.font());
    pixmap = QPixmap(ceilSize(QSizeF(mark.size()) * dpr));
    // Set before rendering, so that the widget's logical coordinates are scaled to the larger
    // pixel size.
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    // Without the flag for the window background, the area around the mark stays transparent and
    // the row shows through.
    mark.render(&pixmap, {}, {}, QWidget::DrawChildren);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// What every row has besides its title, its channel pill and the two
// columns: the insets, stripe, check, mark and the gaps between.
qreal besidesClaim(const RowMetrics &m)
{
    // In the order layout uses them: inset, stripe and gap, check and gap on the left; inset, mark
    // and gap on the right; then the gaps before the pill. They come to 88 plus the check's side.
    // A gap changed in layout must change here too, or titles wrap although columns made room for
    // them.
    return 2 * inset + 3 + spacing + m.checkSide + spacing + markWidth + spacing + spacing + minimumSpace +
        spacing;
}

qreal pillWidth(const RowMetrics &m, Channel channel)
{
    // Indexed by the channel's enum value, the same way RowMetrics::of fills the array.
    return m.pillWidths.at(std::size_t(channel));
}

} // namespace

ItemRowStyle ItemRowStyle::of(const Item &item, bool sectionRedundant, bool hovering, QDate today,
                              const Palette &palette)
{
    return of(item, sectionRedundant, hovering, today, palette, ShortDateFormat());
}

// Done is tested first in most choices here, so a done item gets the quiet colours even where it
// is also overdue or was never due.
ItemRowStyle ItemRowStyle::of(const Item &item, bool sectionRedundant, bool hovering, QDate today,
                              const Palette &palette, const ShortDateFormat &dates)
{
    ItemRowStyle style;
    const bool done = item.isDone();
    const bool overdue = item.isOverdue(today);
    style.stripeDimmed = sectionRedundant || done;
    style.checkSymbol = done ? u"checkmark.circle.fill"_s : u"circle"_s;
    style.checkColour = done ? palette.done : palette.faint;
    style.checkToolTip = done ? u"Mark as not done"_s : u"Mark as done"_s;
    // Quieter than an open title, still read at ease.
    style.titleColour = done ? palette.muted : palette.text;
    style.starsOpacity = done ? 0.4 : 1.0;
    style.starCount = PriorityStars::starCount(item.priority, false);
    style.showsFlag = item.flagged || hovering;
    style.flagSymbol = item.flagged ? u"flag.fill"_s : u"flag"_s;
    style.flagColour = item.flagged ? palette.accent : palette.faint;
    style.flagToolTip = item.flagged ? u"Unflag"_s : u"Flag as urgent"_s;
    // The note is capped before it is joined into one line, so a very long note costs no more than
    // a short one.
    if (item.note && !item.note->isEmpty())
        style.noteText = oneLine(noteLine(ServiceText::capped(*item.note, ServiceText::lineLimit)));
    // With three links the first is drawn as a chip and this is 2, shown as +2; one link or none
    // gives 0.
    style.moreLinks = item.links.size() >= 2 ? int(item.links.size()) - 1 : 0;
    style.hasSecondLine = !item.links.isEmpty() || (item.note && !item.note->isEmpty());
    // The row height is fixed, so a title gives up its second line when links or a note need that
    // place.
    style.titleLines = style.hasSecondLine ? 1 : 2;
    style.pillOpacity = done ? 0.5 : 1.0;
    if (const auto label = item.dueLabel(today, dates)) {
        style.dueText = *label;
        style.dueBold = overdue;
        style.dueColour = done ? palette.faint : overdue ? palette.overdue : palette.muted;
    } else {
        style.dueText = u"—"_s;
        style.dueColour = palette.faint;
    }
    style.showsMark = item.origin == Origin::Ai;
    return style;
}

// The order matters: the due width is measured with smallBold, and the pill widths with pill and
// pillSymbolSide, so those must be set first.
RowMetrics RowMetrics::of(const QWidget &view)
{
    RowMetrics m;
    m.font = view.font();
    // Never below 1, so a smaller system font does not shrink the rows. At 16 pixels the scale is
    // 16 / 13, about 1.23, which makes a row 57 high and a header 37.
    m.scale = std::max(1.0, QFontInfo(systemFont(13)).pixelSize() / 13.0);
    m.title = view.font();
    m.small = systemFont(11);
    m.smallBold = systemFont(11, QFont::Bold);
    m.tiny = systemFont(10);
    m.chip = systemFont(11, QFont::Medium);
    m.pill = systemFont(10, QFont::DemiBold);
    m.header = systemFont(12, QFont::DemiBold);
    m.capsule = systemFont(10, QFont::DemiBold);
    m.titleLineHeight = QFontMetricsF(m.title).height();
    m.smallHeight = QFontMetricsF(m.small).height();
    m.checkSide = symbolSide(15);
    m.starSide = symbolSide(8);
    m.flagSide = symbolSide(10);
    m.pillSymbolSide = symbolSide(9);
    m.dueNeed = widestDueLabel(m.smallBold);
    for (const Channel channel : allCases<Channel>())
        m.pillWidths.at(std::size_t(channel)) = channelLabelOf(m, channel).size().grownBy(pillPadding).width();
    m.rowHeight = int(std::ceil((textFrame + 6) * m.scale));
    m.headerHeight = int(std::ceil(30 * m.scale));
    return m;
}

ItemRowPainter::ItemRowPainter(const QWidget &view)
    : ItemRowPainter(view, RowMetrics::of(view))
{
}

// The metrics are copied but the view is kept by reference, so the painter must not outlive it.
ItemRowPainter::ItemRowPainter(const QWidget &view, const RowMetrics &metrics)
    : m_view(view)
    , m_metrics(metrics)
{
}

qreal ItemRowPainter::titleNeed(const Item &item) const
{
    return titleNeed(item, titleTextWidth(item.title));
}

qreal ItemRowPainter::titleTextWidth(const QString &title) const
{
    return std::ceil(QFontMetricsF(m_metrics.title).horizontalAdvance(oneLine(title)));
}

// For a text of 200, two stars of side 8 and a flag of side 10 this is 200 + (5 + 16 + 1) + (5 +
// 10) = 237. The sum must match what layout sets aside after the title.
qreal ItemRowPainter::titleNeed(const Item &item, qreal textWidth) const
{
    const RowMetrics &m = m_metrics;
    qreal need = textWidth;
    if (const int stars = PriorityStars::starCount(item.priority, false); stars > 0)
        need += titleGap + stars * m.starSide + (stars - 1) * starGap;
    return need + titleGap + m.flagSide;
}

qreal ItemRowPainter::rowClaim(const Item &item, qreal titleNeed) const
{
    // Such a title cannot make the columns shrink for it, so one long title does not cost the
    // whole list its who column.
    if (titleNeed > titleWanted)
        return 0;
    return titleNeed + pillWidth(m_metrics, item.channel);
}

// A claim exactly this large leaves columns nothing to spare: both columns go and the title just
// fits beside its pill.
qreal ItemRowPainter::claimReach(qreal rowWidth) const
{
    return rowWidth - besidesClaim(m_metrics);
}

// An upper bound on what rowClaim returns, which columns uses to cap the claim it is handed.
qreal ItemRowPainter::widestClaim() const
{
    qreal widestPill = 0;
    for (const Channel channel : allCases<Channel>())
        widestPill = std::max(widestPill, pillWidth(m_metrics, channel));
    return titleWanted + widestPill;
}

ItemRowColumns ItemRowPainter::columns(qreal rowWidth, qreal claim) const
{
    const RowMetrics &m = m_metrics;
    // What is left for the two columns and the gap after each, once the widest claiming title has
    // its line. It can be negative in a narrow row; the steps below then give 0 for both.
    const qreal spare = rowWidth - besidesClaim(m) - std::min(claim, widestClaim());
    const qreal due = std::max(dueWidth, m.dueNeed);
    ItemRowColumns columns {whoWidth, due};
    // Say dueNeed is 60, so due is 76 and both columns need 76 + 9 + 130 + 9 = 224. With 200 to
    // spare, due drops to 60 and who gets 200 - 60 - 18 = 122. With 120, who would get 42, under
    // its floor of 48, and goes.
    if (spare < due + spacing + whoWidth + spacing) {
        // Short of room, the due column first gives up what no label needs,
        // then who narrows and goes; the due column is drawn at the width of
        // its widest label or not at all, so no day is cut.
        columns.due = m.dueNeed;
        columns.who = std::min(whoWidth, std::max(0.0, spare - columns.due - 2 * spacing));
        if (columns.who < whoFloor)
            columns.who = 0;
        // With who gone its room returns to the due column, which may grow back to its full width:
        // of 120 to spare, 111 remain after the gap, so due is 76 again. With 65, only 56 remain
        // for a need of 60, and due goes too.
        if (columns.who == 0)
            columns.due = spare - spacing < m.dueNeed ? 0 : std::min(due, spare - spacing);
    }
    return columns;
}

ItemRowGeometry ItemRowPainter::layout(const Item &item, const ItemRowStyle &style, const QRectF &rect) const
{
    // A claim out of reach counts as 0, because the title wraps even with both columns gone and
    // they would be given up for nothing.
    const qreal claim = rowClaim(item, titleNeed(item));
    return layout(item, style, rect, columns(rect.width(), claim <= claimReach(rect.width()) ? claim : 0));
}

// Works inwards from both ends: x moves right past the stripe and check, right moves left past the
// mark, columns and pill, and the text gets what lies between. Parts not shown keep their empty
// rectangle, which paint takes as the sign to skip them.
ItemRowGeometry ItemRowPainter::layout(const Item &item, const ItemRowStyle &style, const QRectF &rect,
                                       const ItemRowColumns &columns) const
{
    ItemRowGeometry g;
    const RowMetrics &m = m_metrics;
    const qreal cy = rect.center().y();
    qreal x = rect.left() + inset;
    qreal right = rect.right() - inset;

    g.stripe = QRectF(x, cy - stripeHeight / 2, 3, stripeHeight);
    x += 3 + spacing;
    const qreal checkSide = m.checkSide;
    g.check = QRectF(x, cy - checkSide / 2, checkSide, checkSide);
    x += checkSide + spacing;

    g.mark = QRectF(right - markWidth, cy - markWidth / 2, markWidth, markWidth);
    right -= markWidth + spacing;
    // The same sum as the pill widths in RowMetrics, so the pill takes exactly the width rowClaim
    // asked for.
    const QSizeF pill = channelLabelOf(m, item.channel).size().grownBy(pillPadding);

    // The who and due columns are the list's, so they line up row under row.
    const qreal due = columns.due;
    const qreal who = columns.who;
    const qreal smallHeight = m.smallHeight;
    if (due > 0) {
        g.due = QRectF(right - due, cy - smallHeight / 2, due, smallHeight);
        right -= due + spacing;
    }
    if (who > 0) {
        if (item.source && !item.source->isEmpty())
            g.who = QRectF(right - who, cy - smallHeight / 2, who, smallHeight);
        // Taken off even when the item has no source; otherwise its pill would stand further right
        // than those of other rows.
        right -= who + spacing;
    }
    g.pill = QRectF(right - pill.width(), cy - pill.height() / 2, pill.width(), pill.height());
    right = g.pill.left() - spacing - minimumSpace - spacing;

    // The text column: the title line, and the links and note under it.
    const qreal columnWidth = std::max(0.0, right - x);
    const QFont &titleFont = m.title;
    const QFontMetricsF titleMetrics(titleFont);
    const qreal starSide = m.starSide;
    const qreal starsWidth =
        style.starCount > 0 ? style.starCount * starSide + (style.starCount - 1) * starGap : 0;
    const qreal flagSide = m.flagSide;
    qreal trailing = 0;
    if (starsWidth > 0)
        trailing += titleGap + starsWidth;
    if (style.showsFlag)
        trailing += titleGap + flagSide;
    // Stars and flag are set aside before the title is wrapped, so a long title is cut rather than
    // pushing them into the pill.
    const qreal titleRoom = std::max(0.0, columnWidth - trailing);
    const QString title = oneLine(item.title);
    g.titleLines = wrapped(title, titleFont, titleRoom, style.titleLines);
    qreal titleWidth = 0;
    for (const QString &line : std::as_const(g.titleLines))
        titleWidth = std::max(titleWidth, titleMetrics.horizontalAdvance(line));
    // Rounding up may pass the room by a fraction, hence the bound. The stars and flag follow this
    // width, so they sit right after the widest line.
    titleWidth = std::min(std::ceil(titleWidth), titleRoom);
    const qreal lineHeight = m.titleLineHeight;
    const qreal titleHeight = lineHeight * qreal(g.titleLines.size());
    // The title and the second line are centred in the row as one block, so a lone title line sits
    // in the middle.
    const qreal blockHeight = titleHeight + (style.hasSecondLine ? lineGap + secondLineHeight : 0);
    const qreal top = cy - blockHeight / 2;
    g.title = QRectF(x, top, titleWidth, titleHeight);
    qreal tx = x + titleWidth;
    const qreal firstLineCentre = top + lineHeight / 2;
    if (starsWidth > 0) {
        g.stars = QRectF(tx + titleGap, firstLineCentre - starSide / 2, starsWidth, starSide);
        tx = g.stars.right();
    }
    if (style.showsFlag)
        g.flag = QRectF(tx + titleGap, firstLineCentre - flagSide / 2, flagSide, flagSide);

    if (style.hasSecondLine) {
        const qreal lineTop = top + titleHeight + lineGap;
        const qreal lineCentre = lineTop + secondLineHeight / 2;
        qreal sx = x;
        const qreal end = x + columnWidth;
        if (!item.links.isEmpty()) {
            const QSizeF chip = linkLabelOf(m, item.links.first()).size().grownBy(chipPadding);
            QString more;
            qreal moreWidth = 0;
            if (style.moreLinks > 0) {
                more = u"+"_s + QString::number(style.moreLinks);
                moreWidth = std::ceil(QFontMetricsF(m.tiny).horizontalAdvance(more));
            }
            // The count of further links is set aside first and the chip shrinks instead: in a
            // column of 100 with a count 12 wide, the chip gets at most 100 - 6 - 12 = 82. With no
            // room its width is 0 and it is not drawn.
            const qreal chipRoom = end - sx - (moreWidth > 0 ? secondLineGap + moreWidth : 0);
            const qreal chipWidth = std::max(0.0, std::min(chip.width(), chipRoom));
            g.link = QRectF(sx, lineCentre - chip.height() / 2, chipWidth, chip.height());
            sx = g.link.right() + secondLineGap;
            if (moreWidth > 0) {
                g.moreLinks = QRectF(sx, lineTop, moreWidth, secondLineHeight);
                sx = g.moreLinks.right() + secondLineGap;
            }
        }
        // The note comes last and takes the remainder; once the chip and count have used up the
        // column it is left out.
        if (!style.noteText.isEmpty() && sx < end)
            g.note = QRectF(sx, lineTop, end - sx, secondLineHeight);
    }
    return g;
}

// The geometry must come from layout with this same item and style: the first link and the source
// are read without a check, since layout fills their rectangles only when they exist.
void ItemRowPainter::paint(QPainter &painter, const Item &item, const ItemRowStyle &style,
                           const ItemRowGeometry &g, MotionDriver &motion) const
{
    const Palette &palette = paletteOf(m_view);
    const RowMetrics &m = m_metrics;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    painter.setOpacity(style.stripeDimmed ? 0.25 : 1.0);
    paintCapsule(painter, g.stripe, palette.section(item.section), std::nullopt);
    // Opacity stays set on the painter, so it must go back to 1 or the check and title would be
    // dimmed with the stripe.
    painter.setOpacity(1.0);
    Icons::paint(painter, style.checkSymbol, g.check, style.checkColour);

    painter.setFont(m.title);
    painter.setPen(style.titleColour);
    const qreal lineHeight = m.titleLineHeight;
    // The lines were already cut to width by layout. Each rectangle is one pixel wider than the
    // title, as drawText clips to it.
    for (int i = 0; i < g.titleLines.size(); ++i)
        painter.drawText(
            QRectF(g.title.left(), g.title.top() + i * lineHeight, g.title.width() + 1, lineHeight),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, g.titleLines.at(i));
    if (!g.stars.isEmpty()) {
        const QColor colour =
            faded(item.priority == Priority::High ? palette.overdue : palette.faint, style.starsOpacity);
        // The height is one star's side, as layout made it, so the stars step by side + starGap
        // and end at the rectangle's right edge.
        const qreal side = g.stars.height();
        for (int i = 0; i < style.starCount; ++i)
            Icons::paint(painter, u"star.fill",
                         QRectF(g.stars.left() + i * (side + starGap), g.stars.top(), side, side), colour);
    }
    if (!g.flag.isEmpty())
        Icons::paint(painter, style.flagSymbol, g.flag, style.flagColour);

    if (!g.link.isEmpty()) {
        paintCapsule(painter, g.link, std::nullopt, palette.border);
        linkLabelOf(m, item.links.first()).paint(painter, g.link.marginsRemoved(chipPadding), palette.accent);
    }
    if (!g.moreLinks.isEmpty()) {
        painter.setFont(m.tiny);
        painter.setPen(palette.faint);
        painter.drawText(g.moreLinks, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         u"+"_s + QString::number(style.moreLinks));
    }
    if (!g.note.isEmpty()) {
        const QFont &font = m.small;
        painter.setFont(font);
        painter.setPen(palette.muted);
        painter.drawText(g.note, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetricsF(font).elidedText(style.noteText, Qt::ElideRight, g.note.width()));
    }

    painter.setOpacity(style.pillOpacity);
    paintCapsule(painter, g.pill, palette.bgFor(item.channel), std::nullopt);
    channelLabelOf(m, item.channel)
        .paint(painter, g.pill.marginsRemoved(pillPadding), palette.fgFor(item.channel));
    // Only the pill fades with a done item; the who and due texts are quiet by their colours
    // alone.
    painter.setOpacity(1.0);

    if (!g.who.isEmpty()) {
        const QFont &font = m.small;
        painter.setFont(font);
        painter.setPen(palette.muted);
        painter.drawText(
            g.who, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetricsF(font).elidedText(oneLine(*item.source), Qt::ElideRight, g.who.width()));
    }
    const QFont &dueFont = style.dueBold ? m.smallBold : m.small;
    painter.setFont(dueFont);
    painter.setPen(style.dueColour);
    if (!g.due.isEmpty())
        painter.drawText(g.due, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetricsF(dueFont).elidedText(style.dueText, Qt::ElideRight, g.due.width()));

    if (style.showsMark) {
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const QPixmap mark = markPixmap(m_view, motion, palette.accent, dpr);
        // The pixmap's size is in device pixels, so it is divided by the ratio to get the size on
        // the row. The source rectangle in the draw below stays in the pixmap's own pixels.
        const QSizeF size = QSizeF(mark.size()) / dpr;
        painter.drawPixmap(QRectF(g.mark.center() - QPointF(size.width() / 2, size.height() / 2), size), mark,
                           QRectF(mark.rect()));
    }
    painter.restore();
}

// Starts 6 pixels after the title's end, as measured in the header font, so it must be given the
// same title paintHeader draws. A count below 1 gives an empty rectangle, and no capsule is drawn.
QRectF ItemRowPainter::lateCapsule(const QRectF &rect, const QString &title, int lateCount) const
{
    if (lateCount < 1)
        return {};
    const QFont &headerFont = m_metrics.header;
    const QFontMetricsF metrics(m_metrics.capsule);
    const QString text = QString::number(lateCount) + u" late"_s;
    // Five pixels beside the text on each side and one above and below.
    const QSizeF size(std::ceil(metrics.horizontalAdvance(text)) + 10, std::ceil(metrics.height()) + 2);
    const qreal x = rect.left() + inset + std::ceil(QFontMetricsF(headerFont).horizontalAdvance(title)) + 6;
    // The 3 matches the header's band, which starts 6 pixels down: in a header 30 high the band
    // runs from 6 to 30 and its centre is 18, or 15 + 3.
    return QRectF(x, rect.center().y() + 3 - size.height() / 2, size.width(), size.height());
}

void ItemRowPainter::paintHeader(QPainter &painter, const QRectF &rect, const QString &title,
                                 int lateCount) const
{
    const Palette &palette = paletteOf(m_view);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_metrics.header);
    painter.setPen(palette.muted);
    // Headers sit low in their band, close to the rows they head.
    const QRectF band(rect.left() + inset, rect.top() + 6, rect.width() - 2 * inset, rect.height() - 6);
    painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    // Asked for with the same rectangle and title, so the capsule lines up with the text just
    // drawn. The text inside must stay the one lateCapsule measured.
    const QRectF capsule = lateCapsule(rect, title, lateCount);
    if (!capsule.isEmpty()) {
        painter.fillPath(capsulePath(capsule), faded(palette.overdue, 0.12));
        painter.setFont(m_metrics.capsule);
        painter.setPen(palette.overdue);
        painter.drawText(capsule, Qt::AlignCenter | Qt::TextSingleLine,
                         QString::number(lateCount) + u" late"_s);
    }
    painter.restore();
}

} // namespace orvella

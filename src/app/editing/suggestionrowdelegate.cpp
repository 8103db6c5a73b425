/*
 * Measures, paints and edits the rows of suggested changes and their notes. Measuring and painting
 * both go through arrange(), whose rectangles are kept per row and reused until the row, the
 * width, the font or the open field changes. A line not yet measured gets a guessed height from
 * others of its shape, which spares wrapping the texts of a long list just to size it. The title
 * field is an editor laid over the painted row: each change of its text is committed to the model
 * first, and the row is then measured again from the model. The button and field rectangles come
 * from the same layout, so they match what is painted.
 */
#include "app/editing/suggestionrowdelegate.h"

#include "app/editing/suggestionrowmodel.h"
#include "kit/controls/wholetextaccess.h"
#include "kit/drawing/blocklayout.h"
#include "kit/drawing/drawing.h"
#include "kit/drawing/icons.h"
#include "kit/drawing/paintedrow.h"
#include "kit/pills/labels.h"
#include "kit/theme/fieldfocusmark.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"
#include "model/servicetext.h"
#include "model/updateshelp.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

constexpr qreal sideMargin = 14;
constexpr qreal rowMargin = 10;
constexpr qreal columnSpacing = 10;
constexpr QMarginsF tagPadding {5, 2, 5, 2};
// Added around the pill's content when it is measured and taken off again when it is painted, so
// both places have to use the same value.
constexpr QMarginsF pillPadding {6, 2.5, 6, 2.5};

QFont lineTitleFont(const QWidget &, bool struck = false)
{
    QFont font = systemFont(13, QFont::Medium);
    font.setStrikeOut(struck);
    return font;
}

QFont headingFont(const QWidget &)
{
    QFont font = systemFont(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return font;
}

QFont noteFont(const QWidget &)
{
    QFont font = systemFont(12);
    font.setItalic(true);
    return font;
}

// What an add line's field shows: the title, or the field's placeholder.
QString fieldShown(const SuggestionRow::Shown &texts)
{
    if (texts.fieldText.isEmpty())
        return SuggestionTitleEdit::placeholder();
    return ServiceText::capped(texts.fieldText, ServiceText::lineLimit);
}

// Used for both the button's width and its painted text. The width follows the current word, so
// striking a line can change the room left for its title.
QString buttonTitle(const SuggestionRow &row)
{
    return row.struck ? UpdatesHelp::Labels::undo : UpdatesHelp::Labels::reject;
}

// Built by the same code for measuring and for painting, so the capsule fits its symbol and label.
PillRow channelPill(const QWidget &view, Channel channel)
{
    PillRow pill(3);
    const QColor fg = paletteOf(view).fgFor(channel);
    pill.addSymbol(channelSymbol(channel), 9, fg);
    pill.addText(channelLabel(channel), systemFont(10, QFont::DemiBold), fg);
    return pill;
}

} // namespace

SuggestionTitleEdit::SuggestionTitleEdit(QWidget *parent)
    : QTextEdit(parent)
{
    readWrappedLinesWhole(this);
    // Drawn without a frame, in the line's own text: only the mark tells
    // that typing goes here.
    markFieldFocus(this);
    setFrameShape(QFrame::NoFrame);
    setAcceptRichText(false);
    // Tab leaves the field instead of typing a tab character into the title.
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setPlaceholderText(placeholder());
    setAccessibleName(placeholder());
    // heightFor() measures with the same zero margin. If the two differed, the open field would
    // need another height than the row reserves for it.
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    applyColours();
}

QString SuggestionTitleEdit::placeholder()
{
    return u"Proposed item title"_s;
}

// Lays the text out in a throwaway document set up like the field's. An empty text is measured as
// one space, so the field keeps the height of a line. The width is held to at least 1, because a
// negative text width would turn wrapping off.
qreal SuggestionTitleEdit::heightFor(const QFont &font, const QString &text, qreal width)
{
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    document.setTextWidth(std::max<qreal>(width, 1));
    document.setPlainText(text.isEmpty() ? u" "_s : text);
    return std::ceil(document.size().height());
}

void SuggestionTitleEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // An ignored key goes on to the parent widget, so Return and Enter add no line break to
        // the title.
        event->ignore();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

// Takes the colours again after a theme change, since the palette set here would otherwise keep
// the old ones.
void SuggestionTitleEdit::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        applyColours();
}

void SuggestionTitleEdit::applyColours()
{
    const Palette &colours = paletteOf(*this);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, colours.text);
    palette.setColor(QPalette::PlaceholderText, orvella::placeholderText(colours));
    // Only a real change: setting the palette sends another PaletteChange.
    if (palette != this->palette())
        setPalette(palette);
}

SuggestionRowDelegate::SuggestionRowDelegate(QAbstractItemView &view, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_view(&view)
{
}

// Null for an invalid index and for an index of another model, such as a proxy; the callers here
// check for it before they use the row.
const SuggestionRow *SuggestionRowDelegate::rowOf(const QModelIndex &index) const
{
    const auto *model = qobject_cast<const SuggestionRowModel *>(index.model());
    return model ? model->rowAt(index) : nullptr;
}

SuggestionRow::Shown SuggestionRowDelegate::textsOf(const QModelIndex &index) const
{
    const auto *model = qobject_cast<const SuggestionRowModel *>(index.model());
    return model ? model->shown(index).value_or(SuggestionRow::Shown()) : SuggestionRow::Shown();
}

SuggestionRowDelegate::Layout SuggestionRowDelegate::layoutOf(const QModelIndex &index, const SuggestionRow &row,
                                                              const QRect &rect) const
{
    if (!m_view)
        return {};
    // Laid out from the row's own top left, then moved to where the row is.
    // The texts are measured and wrapped once: the view asks every visible
    // row's size and paints it again for each repaint of any part of it.
    const QFont font = QGuiApplication::font();
    // The key is the address of the id's characters, which is quick to look up. The kept copy of
    // the row shares that buffer and so holds it in memory, which keeps another string from taking
    // the address while the entry exists.
    const KeptLayout *kept = keptFor(row, rect.width(), font);
    if (!kept) {
        const bool fieldOpen = fieldOpenIn(row);
        kept = &*m_layouts.insert(row.id.constData(), KeptLayout {row, rect.width(), font, fieldOpen,
                                                      measure(row, textsOf(index), rect.width(), fieldOpen)});
        learnHeight(row, rect.width(), font, kept->layout.height);
    }
    // A copy is moved, never the kept layout, which has to stay relative to the row's top left. A
    // title kept at y 10 is returned at 310 for a row whose top is 300.
    Layout layout = kept->layout;
    const QPointF origin = rect.topLeft();
    for (QRectF *r : {&layout.heading, &layout.tag, &layout.title, &layout.reason, &layout.pill, &layout.stars,
                      &layout.source, &layout.button, &layout.note}) {
        if (!r->isNull())
            r->translate(origin);
    }
    return layout;
}

// A kept layout counts only if everything it was computed from is unchanged. The full comparison
// of the row comes after the cheaper checks of width and field state, and it catches a strike, an
// edit or a new text under the same id.
const SuggestionRowDelegate::KeptLayout *SuggestionRowDelegate::keptFor(const SuggestionRow &row, int width,
                                                                        const QFont &font) const
{
    const auto kept = m_layouts.constFind(row.id.constData());
    if (kept == m_layouts.constEnd() || kept->width != width || kept->fieldOpen != fieldOpenIn(row) ||
        !(kept->row == row) || kept->font != font)
        return nullptr;
    return &*kept;
}

SuggestionRowDelegate::Layout SuggestionRowDelegate::measure(const SuggestionRow &row,
                                                             const SuggestionRow::Shown &texts, int width,
                                                             bool fieldOpen) const
{
    // Counts only real measurements; guessedHeight() calls arrange() directly and leaves the count
    // alone.
    ++m_layoutsMade;
    return arrange(row, texts, width, fieldOpen);
}

// Packs the traits into one number: seven flags in bits 0 to 6 and the channel from bit 7 up. An
// editable line with a reason and a channel, and nothing else, has 2 + 8 + 16 = 26 in its flags.
// Bit 4 tells a line without a channel from one whose channel is Other.
int SuggestionRowDelegate::shapeOf(const SuggestionRow &row) const
{
    // What makes one line taller than another, besides its texts' lengths.
    return int(row.ruleHeading.has_value()) | int(row.editable) << 1 | int(fieldOpenIn(row)) << 2 |
        int(row.givenReason.has_value()) << 3 | int(row.channel.has_value()) << 4 | int(row.highPriority) << 5 |
        int(row.givenSource.has_value()) << 6 | int(row.channel.value_or(Channel::Other)) << 7;
}

// The guesses hold for a single width and font, so a change of either drops them all. It has to
// run before each use of the guesses.
void SuggestionRowDelegate::followWidthAndFont(int width, const QFont &font) const
{
    if (width == m_guessWidth && font == m_guessFont)
        return;
    m_guesses.clear();
    m_guessWidth = width;
    m_guessFont = font;
}

// Estimates a line without touching its real texts: each text that is present becomes one letter,
// so each takes one line, and the result is remembered for the shape. It is marked as unmeasured,
// so that learnHeight() may replace it.
qreal SuggestionRowDelegate::guessedHeight(const SuggestionRow &row, int width, const QFont &font) const
{
    followWidthAndFont(width, font);
    const int kind = shapeOf(row);
    const auto known = m_guesses.constFind(kind);
    if (known != m_guesses.constEnd())
        return known->height;
    const bool fieldOpen = fieldOpenIn(row);
    SuggestionRow alike = row;
    const QString oneLetter = u"x"_s;
    SuggestionRow::Shown texts;
    texts.text = oneLetter;
    texts.fieldText = oneLetter;
    if (alike.ruleHeading)
        alike.ruleHeading = oneLetter;
    if (alike.givenReason)
        texts.reason = oneLetter;
    if (alike.givenSource)
        texts.source = oneLetter;
    const qreal height = arrange(alike, texts, width, fieldOpen).height;
    m_guesses.insert(kind, Guess {height, false});
    return height;
}

void SuggestionRowDelegate::learnHeight(const SuggestionRow &row, int width, const QFont &font, qreal height) const
{
    // Notes are measured directly in sizeHint() and would only distort the guesses for lines.
    if (row.kind != SuggestionRow::Kind::Line)
        return;
    followWidthAndFont(width, font);
    // The first line of a shape measured stands for the others: an agent's
    // lines of one kind tend to read alike, so the lines further down stand
    // about where they will once measured, and the scroll's length holds.
    Guess &guess = m_guesses[shapeOf(row)];
    // With a guess of 45, a first measured height of 77 replaces it, and a later 61 changes
    // nothing.
    if (!guess.measured)
        guess = Guess {height, true};
}

SuggestionRowDelegate::Layout SuggestionRowDelegate::arrange(const SuggestionRow &row,
                                                             const SuggestionRow::Shown &texts, int rowWidth,
                                                             bool fieldOpen) const
{
    Layout layout;
    const QWidget &view = *m_view;
    const qreal width = rowWidth;
    BlockColumn across(sideMargin, 0, width - 2 * sideMargin);

    if (row.kind != SuggestionRow::Kind::Line) {
        // The skipped note and the note over the lines have room above them;
        // the newer-format note follows the skipped note closely.
        across.skip(row.kind == SuggestionRow::Kind::NewerFormatNote ? 0 : 14);
        layout.note = across.text(texts.text, noteFont(view), TextMeasure::Painted);
        layout.height = across.next() + 14;
        return layout;
    }

    if (row.ruleHeading) {
        across.skip(14);
        layout.heading = across.text(*row.ruleHeading, headingFont(view), TextMeasure::Painted);
        across.skip(4);
    }
    across.skip(rowMargin);
    // The tag, the button and the text column all start from this y, so a heading pushes the whole
    // line down together.
    const qreal y = across.next();

    const QFontMetricsF tagMetrics(systemFont(9, QFont::DemiBold));
    const QSizeF tagSize =
        QSizeF(tagMetrics.horizontalAdvance(row.verb), tagMetrics.height()).grownBy(tagPadding);
    layout.tag = QRectF(QPointF(across.left(), y + 2), tagSize);
    // One tag column, as wide as the widest verb, so the titles after "Add"
    // and after "Done" start at one x.
    qreal tagColumn = tagSize.width();
    for (const UpdatesHelp::Kind &kind : UpdatesHelp::kinds())
        tagColumn = std::max(tagColumn, tagMetrics.horizontalAdvance(kind.verb) + tagPadding.left() +
                                            tagPadding.right());

    // The strike button trails the line; the title, the reason and the
    // details take the column between it and the tags.
    const QFontMetricsF buttonMetrics(systemFont(12, QFont::DemiBold));
    ControlLine ends(across.left(), width - sideMargin, y, columnSpacing);
    layout.button =
        ends.trail(QSizeF(buttonMetrics.horizontalAdvance(buttonTitle(row)) + 4, buttonMetrics.height()),
                   ControlLine::Align::Top);

    // With tags starting at x 14 and a widest tag of 33.4, the titles start at 14 + 34 + 10 = 58.
    const qreal left = layout.tag.left() + std::ceil(tagColumn) + columnSpacing;
    // Two column gaps stay free before the button: with the button at 340 and the titles at 58,
    // the column is 262 wide. In a very narrow view it stops shrinking at 40, so the texts are
    // never wrapped to a zero or negative width.
    const qreal middle = std::max<qreal>(layout.button.left() - 2 * columnSpacing - left, 40);
    BlockColumn lines(left, y, middle);
    // A field drawn is measured as the text it draws; an open one as the
    // field lays its text out. Both come to the same lines of the same font.
    if (fieldOpen)
        layout.title = lines.block(SuggestionTitleEdit::heightFor(
            lineTitleFont(view), ServiceText::capped(texts.fieldText, ServiceText::lineLimit), middle));
    else if (row.editable)
        layout.title = lines.text(fieldShown(texts), lineTitleFont(view), TextMeasure::Painted);
    else
        layout.title = lines.text(texts.text, lineTitleFont(view, row.struck), TextMeasure::Painted);
    if (texts.reason) {
        lines.skip(textBlockGap);
        layout.reason = lines.text(*texts.reason, systemFont(12), TextMeasure::Painted);
    }
    if (row.channel) {
        const QSizeF pillSize = channelPill(view, *row.channel).size().grownBy(pillPadding);
        // The pill, the stars and the sender share one line below the title and the reason.
        ControlLine details(lines.left(), lines.right(), lines.next() + textBlockGap + 1, 7);
        details.withHeight(pillSize.height());
        layout.pill = details.lead(pillSize, ControlLine::Align::Top);
        if (row.highPriority) {
            const qreal side = symbolSide(8);
            // Three stars with a gap of 1 between them: a side of 10 gives 32, and paint() puts
            // them at 0, 11 and 22.
            layout.stars = details.lead(QSizeF(3 * side + 2, side));
        }
        // The source comes last because it takes whatever room the pill and stars leave; paint()
        // cuts it with an ellipsis if it is longer.
        if (texts.source)
            layout.source = details.lead(QSizeF(details.room(), QFontMetricsF(systemFont(12)).height()));
        lines.reach(details.bottom());
    }
    // The tag starts 2 below the line's top, so it could end lower than a short title. The row has
    // to enclose it too.
    lines.reach(layout.tag.bottom());
    layout.height = lines.next() + rowMargin;
    return layout;
}

// Answers from the kept layout if one fits and otherwise with a guess for a line, so asking for
// the size of thousands of lines does not measure them. The answer for the same row can therefore
// change once it has been painted.
QSize SuggestionRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const SuggestionRow *row = rowOf(index);
    if (!row || !m_view)
        return {};
    const int width = m_view->viewport()->width();
    const QFont font = QGuiApplication::font();
    if (const KeptLayout *kept = keptFor(*row, width, font))
        return {width, int(std::ceil(kept->layout.height))};
    // The notes are few, and their texts long.
    if (row->kind != SuggestionRow::Kind::Line)
        return {width, measuredHeight(index)};
    return {width, int(std::ceil(guessedHeight(*row, width, font)))};
}

// Unlike sizeHint(), this never guesses: it measures if nothing fitting is kept, and so also
// stores the layout and teaches the guesses.
int SuggestionRowDelegate::measuredHeight(const QModelIndex &index) const
{
    const SuggestionRow *row = rowOf(index);
    if (!row || !m_view)
        return 0;
    return int(std::ceil(layoutOf(index, *row, QRect(0, 0, m_view->viewport()->width(), 0)).height));
}

// Only looks the layout up and measures nothing. False means that sizeHint() would still guess the
// height of a line.
bool SuggestionRowDelegate::isMeasured(const QModelIndex &index) const
{
    const SuggestionRow *row = rowOf(index);
    return row && m_view && keptFor(*row, m_view->viewport()->width(), QGuiApplication::font());
}

void SuggestionRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const SuggestionRow *row = rowOf(index);
    if (!row || !m_view)
        return;
    const QWidget &view = *m_view;
    const Palette &colours = paletteOf(view);
    // Measures the row if it has not been measured yet. The layout is shared with sizeHint() only
    // while the option's rectangle is as wide as the viewport, since a kept layout is tied to its
    // width.
    const Layout layout = layoutOf(index, *row, option.rect);
    const SuggestionRow::Shown texts = textsOf(index);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);

    if (row->kind != SuggestionRow::Kind::Line) {
        painter->setFont(noteFont(view));
        painter->setPen(row->kind == SuggestionRow::Kind::SkippedNote ? colours.faint
                            : row->kind == SuggestionRow::Kind::ReplacedNote ? colours.text
                                                                            : colours.star);
        painter->drawText(layout.note, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, texts.text);
        // This early return needs its own restore() to match the save() above.
        painter->restore();
        return;
    }

    if (row->ruleHeading) {
        painter->setFont(headingFont(view));
        painter->setPen(colours.accent);
        painter->drawText(layout.heading, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, *row->ruleHeading);
    }

    paintCapsule(*painter, layout.tag, colours.bgFor(row->tone), std::nullopt);
    painter->setFont(systemFont(9, QFont::DemiBold));
    painter->setPen(colours.fgFor(row->tone));
    painter->drawText(layout.tag, Qt::AlignCenter, row->verb);

    // Struck lines are faded; a line just struck or restored gets there gradually.
    qreal faded = row->struck ? 0.5 : 1.0;
    if (const std::optional<qreal> easing = strikeEase(row->id)) {
        // At progress 0.4 a line being struck is at 1.0 - 0.5 * 0.4 = 0.8, and one being restored
        // at 0.5 + 0.5 * 0.4 = 0.7.
        const qreal from = row->struck ? 1.0 : 0.5;
        faded = from + (faded - from) * *easing;
    }
    // Fades the title, the reason and the details. The heading and the tag are already drawn at
    // full strength, and the button sets its own opacity below.
    painter->setOpacity(faded);
    // The title is painted for a fixed line and for a closed field. In the field row it is left
    // out, because the editor on top has a transparent background and the text would show twice.
    if (!row->editable) {
        painter->setFont(lineTitleFont(view, row->struck));
        painter->setPen(row->struck ? colours.faint : colours.text);
        painter->drawText(layout.title, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, texts.text);
    } else if (row->id != m_fieldRow) {
        // The field as it reads until the keyboard goes into it.
        painter->setFont(lineTitleFont(view));
        painter->setPen(texts.fieldText.isEmpty() ? placeholderText(colours) : colours.text);
        painter->drawText(layout.title, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, fieldShown(texts));
    }
    if (texts.reason) {
        painter->setFont(systemFont(12));
        painter->setPen(colours.muted);
        painter->drawText(layout.reason, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, *texts.reason);
    }
    if (row->channel) {
        paintCapsule(*painter, layout.pill, colours.bgFor(*row->channel), std::nullopt);
        channelPill(view, *row->channel).paint(*painter, layout.pill.marginsRemoved(pillPadding));
        if (row->highPriority) {
            const qreal side = layout.stars.height();
            for (int i = 0; i < 3; ++i)
                Icons::paint(*painter, u"star.fill",
                             QRectF(layout.stars.left() + i * (side + 1), layout.stars.top(), side, side),
                             colours.overdue);
        }
        if (texts.source) {
            painter->setFont(systemFont(12));
            painter->setPen(colours.muted);
            const QString shown = QFontMetricsF(painter->font())
                                      .elidedText(*texts.source, Qt::ElideRight, layout.source.width());
            painter->drawText(layout.source, Qt::AlignLeft | Qt::AlignVCenter, shown);
        }
    }

    // Replaces the fade of a struck line, so its undo button stays at full strength unless a
    // submission is under way.
    painter->setOpacity(row->busy ? 0.4 : 1.0);
    painter->setFont(systemFont(12, QFont::DemiBold));
    // "Reject" is faint beside the line it strikes, yet a button to press:
    // its colour is lightened (darkened) until it reads on the pane.
    painter->setPen(row->struck ? colours.accent : withContrast(colours.faint, colours.bg, readableContrast));
    painter->drawText(layout.button, Qt::AlignCenter, buttonTitle(*row));

    painter->setOpacity(1.0);
    painter->setPen(QPen(colours.border, 1));
    // For an integer rectangle, bottom() is the last pixel row inside it: a row at 100 with height
    // 50 gives 149, and 149.5 is the middle of that pixel row, where a line one pixel wide is
    // sharp.
    const qreal y = option.rect.bottom() + 0.5;
    painter->drawLine(QPointF(option.rect.left() + sideMargin, y), QPointF(option.rect.right() + 1, y));
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        // The line Space and the Menu key act on.
        painter->setPen(QPen(colours.accent, 2));
        painter->setBrush(Qt::NoBrush);
        // Around the line alone: a rule's section heading above it is not
        // what Space strikes.
        QRectF ring = QRectF(option.rect).adjusted(4, 2, -4, -2);
        if (!layout.heading.isNull())
            ring.setTop(layout.heading.bottom() + 2);
        painter->drawRoundedRect(ring, 6, 6);
    }
    painter->restore();
}

// Moves the open field to another row, or closes it when the index is invalid. Both heights are
// taken before the state changes and compared afterwards, and a size change is announced only for
// a row whose height really differs. Measuring after the assignments would compare the new heights
// with themselves.
void SuggestionRowDelegate::setFieldRow(const QModelIndex &index)
{
    // A copy is needed because the member is overwritten below while the old row still has to be
    // compared.
    const QPersistentModelIndex before = m_fieldIndex;
    const auto height = [this](const QModelIndex &line) { return line.isValid() ? measuredHeight(line) : 0; };
    const int beforeWas = height(before);
    const int nowWas = height(index);
    const SuggestionRow *row = rowOf(index);
    m_fieldRow = row ? row->id : QString();
    m_fieldIndex = index;
    // If the field stays in the same row, the second check alone reports a change, so the signal
    // is not sent twice.
    if (before.isValid() && before != index && height(before) != beforeWas)
        Q_EMIT sizeHintChanged(before);
    if (index.isValid() && height(index) != nowWas)
        Q_EMIT sizeHintChanged(index);
}

QRect SuggestionRowDelegate::fieldRect(const QModelIndex &index) const
{
    const SuggestionRow *row = rowOf(index);
    if (!row || !row->editable || !m_view)
        return {};
    // Rounded outwards to whole pixels so that no part of the title is cut: a span from 58.3 to
    // 319.8 becomes 58 to 320.
    return layoutOf(index, *row, m_view->visualRect(index)).title.toAlignedRect();
}

// Holds a single line at a time, so a second strike takes over and the first line jumps to its
// final opacity. Nothing is repainted from here; the caller has to ask for that at each step.
void SuggestionRowDelegate::setStrikeEase(const QString &id, qreal progress)
{
    m_easing = id;
    m_easeProgress = progress;
}

void SuggestionRowDelegate::clearStrikeEase()
{
    m_easing.clear();
    m_easeProgress = 1;
}

std::optional<qreal> SuggestionRowDelegate::strikeEase(const QString &id) const
{
    // An empty id means that no line is easing. Without a value, paint() uses the final opacity.
    if (m_easing.isEmpty() || id != m_easing)
        return std::nullopt;
    return m_easeProgress;
}

// Empty for the notes, which have no button. The rectangle follows the row's current place in the
// view, so it should be asked for again after scrolling.
QRect SuggestionRowDelegate::strikeButtonRect(const QModelIndex &index) const
{
    const SuggestionRow *row = rowOf(index);
    if (!row || row->kind != SuggestionRow::Kind::Line || !m_view)
        return {};
    return controlRect(layoutOf(index, *row, m_view->visualRect(index)).button);
}

QWidget *SuggestionRowDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                             const QModelIndex &index) const
{
    auto *editor = new SuggestionTitleEdit(parent);
    // The painted title uses the same font, so the text does not shift when the field opens.
    if (m_view)
        editor->setFont(lineTitleFont(*m_view));
    // The editor can outlive an insertion or removal above its row, after which a plain index
    // would point to the wrong line or to none.
    const QPersistentModelIndex persistent(index);
    connect(editor, &QTextEdit::textChanged, this, [this, editor, persistent] {
        // Every change is stored at once, whole and untrimmed. The lines are
        // laid out again only when the field's height changed.
        Q_EMIT const_cast<SuggestionRowDelegate *>(this)->commitData(editor);
        if (persistent.isValid() && m_view &&
            m_view->visualRect(persistent).height() != measuredHeight(persistent))
            Q_EMIT const_cast<SuggestionRowDelegate *>(this)->sizeHintChanged(persistent);
    });
    return editor;
}

void SuggestionRowDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *field = qobject_cast<SuggestionTitleEdit *>(editor);
    if (!field)
        return;
    const QString text = index.data(Qt::EditRole).toString();
    // The field already shows what the user typed: leave its cursor alone.
    if (field->toPlainText() == text)
        return;
    // Setting the text would otherwise emit textChanged and store the model's own text as if the
    // user had typed it.
    const QSignalBlocker quiet(field);
    field->setPlainText(text);
    // setPlainText() puts the cursor at the start, so it is moved to where typing goes on.
    field->moveCursor(QTextCursor::End);
}

void SuggestionRowDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                         const QModelIndex &index) const
{
    auto *field = qobject_cast<SuggestionTitleEdit *>(editor);
    // The view also hands the field's text back when the keyboard leaves it
    // (Tab, a click elsewhere): only a change of the text is an edit.
    if (field && field->toPlainText() != index.data(Qt::EditRole).toString())
        model->setData(index, field->toPlainText(), Qt::EditRole);
}

void SuggestionRowDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                 const QModelIndex &index) const
{
    const SuggestionRow *row = rowOf(index);
    if (!row)
        return;
    // Taken from the same layout as the painted title, so the field covers exactly the place that
    // paint() left empty.
    const QRectF title = layoutOf(index, *row, option.rect).title;
    editor->setGeometry(title.toAlignedRect());
}

} // namespace orvella

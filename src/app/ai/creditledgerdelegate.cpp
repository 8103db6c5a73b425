/*
 * Draws each ledger row as a slice of its lot's card and turns a click on a lot's header into a
 * callback. Rows come from CreditLedgerModel: rowAt() gives the kind and the card flags, data()
 * gives the wording and whether it warns. Sizing, painting and hit testing share one height
 * calculation, so a change to a row's layout has to be made both in the helpers here and in the
 * rectangles that paint() builds. The line heights are measured once, when the delegate is
 * constructed.
 */
#include "app/ai/creditledgerdelegate.h"

#include "app/ai/aiwidgets.h"
#include "app/ai/creditledgermodel.h"
#include "app/ai/tuneglyphs.h"
#include "app/ai/tunelistview.h"
#include "kit/theme/formstyle.h"
#include "kit/drawing/drawing.h"
#include "kit/drawing/icons.h"
#include "kit/drawing/paintedrow.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

using Kind = CreditLedgerModel::Kind;
using Row = CreditLedgerModel::Row;

// Used for a card's left and right sides, for the space above a lot's title and for the space
// under the card's last row.
constexpr int lotInset = 12;
constexpr int partSpacing = 8;
constexpr int cardGap = 8;
constexpr int radius = 10;
constexpr int spinnerSide = 16;

// Both measure() and paint() take the title font from here. Setting a different font in only one
// of them would leave the text out of step with the height reserved for it.
QFont lotTitleFont()
{
    return systemFont(13, QFont::Medium);
}

QFont runFont()
{
    return systemFont(12, QFont::Medium);
}

int lineHeight(const QFont &font)
{
    return QFontMetrics(font).height();
}

} // namespace

CreditLedgerDelegate::Heights CreditLedgerDelegate::Heights::measure()
{
    // The order must follow the fields of Heights: title, run, caption.
    return {lineHeight(lotTitleFont()), lineHeight(runFont()), lineHeight(EditingType::caption())};
}

namespace {

// The 3 and the 2 are the gaps between a row's two lines, and paint() repeats them when it places
// the second line. With a title line of 16 and a caption of 13, a lot's content is 16 + 3 + 13 =
// 32 high.
int contentHeight(const Row &row, const CreditLedgerDelegate::Heights &lines)
{
    switch (row.kind) {
    case Kind::Lot:
        return lines.title + 3 + lines.caption;
    case Kind::Loading:
        // The spinner can be taller than a small caption, so the taller of the two sets the
        // height.
        return std::max(spinnerSide, lines.caption);
    case Kind::Empty:
    case Kind::Failed:
        return lines.caption;
    case Kind::Run:
        return lines.run + 2 + lines.caption;
    }
    return 0;
}

// The room above a row's content, within its card.
int above(const Row &row)
{
    return row.kind == Kind::Lot ? lotInset : partSpacing;
}

// The room below a row's content, within its card: the divider under an
// open lot's header, or the card's own inset when the row closes it.
int below(const Row &row)
{
    if (row.endsCard)
        return lotInset;
    // A closed lot ends its own card and has already returned above, so a lot that gets here is
    // open: 8 of space, then 1 for the divider.
    return row.kind == Kind::Lot ? partSpacing + 1 : 0;
}

// The height of the row's visible slice, without the gap to the next card. With 32 of content, a
// closed lot takes 12 + 32 + 12 = 56 and an open one 12 + 32 + 9 = 53.
int cardPart(const Row &row, const CreditLedgerDelegate::Heights &lines)
{
    return above(row) + contentHeight(row, lines) + below(row);
}

// Gives null when the index belongs to some other model, a proxy included, so callers must check
// before they use it. The pointer leads into the model's own list and does not outlive the next
// setLedger().
const Row *ledgerRowOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const CreditLedgerModel *>(index.model());
    return model ? model->rowAt(index) : nullptr;
}

void drawLine(QPainter &painter, const QRect &box, const QString &text, const QFont &font,
              const QColor &colour, Qt::Alignment align = Qt::AlignLeft)
{
    paintElidedLine(painter, box, text, font, colour, align | Qt::AlignVCenter | Qt::TextSingleLine);
}

} // namespace

CreditLedgerDelegate::CreditLedgerDelegate(TuneListView &view,
                                           std::function<void(const QModelIndex &index)> onHeader,
                                           QObject *parent)
    : QStyledItemDelegate(parent)
    , m_view(&view)
    , m_onHeader(std::move(onHeader))
    , m_lines(Heights::measure())
{
}

// The gap between cards belongs to the row that closes a card, and the list's last card goes
// without it. A closed lot with a slice of 56 therefore asks for 64, or for 56 when it is last.
QSize CreditLedgerDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const Row *row = ledgerRowOf(index);
    if (!row || !m_view)
        return {};
    const int gap = row->endsCard && !row->lastCard ? cardGap : 0;
    return {m_view->viewport()->width(), cardPart(*row, m_lines) + gap};
}

void CreditLedgerDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const Row *row = ledgerRowOf(index);
    if (!row || !m_view)
        return;
    const Palette &colours = paletteOf(*m_view);
    // The row's rectangle may include the gap below the card, so the height comes from cardPart()
    // and the gap stays unpainted.
    const QRect slice(option.rect.left(), option.rect.top(), option.rect.width(), cardPart(*row, m_lines));

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // This row's slice of its lot's card: the card's rounded ends only where
    // the card starts and stops, its sides all the way down.
    const bool opens = row->kind == Kind::Lot;
    // The half-pixel inset centres the 1-wide border on whole pixels, which keeps it crisp under
    // antialiasing.
    QRectF card = QRectF(slice).adjusted(0.5, 0.5, -0.5, -0.5);
    // Where the card goes on past this row, the shape is stretched 20 beyond the slice, so its
    // rounded corners and end border are clipped away. A middle row from 100 to 140 gets a shape
    // from 80.5 to 159.5, whose curves stop at 90.5 and start again at 149.5, both outside the
    // slice.
    card.adjust(0, opens ? 0 : -2 * radius, 0, row->endsCard ? 0 : 2 * radius);
    QPainterPath path;
    path.addRoundedRect(card, radius, radius);
    painter->setClipRect(slice);
    const bool pressed = opens && m_press.isPressed(index);
    painter->fillPath(path, pressed ? colours.surfaceSunk : colours.surface);
    painter->setPen(QPen(colours.border, 1));
    painter->drawPath(path);
    painter->setClipping(false);

    const QRect content(slice.left() + lotInset, slice.top() + above(*row), slice.width() - 2 * lotInset,
                        contentHeight(*row, m_lines));
    // The positions in this list are fixed by data(): title first, right-hand text second, lower
    // line third. Loading, empty and failed rows have the first only.
    const QStringList texts = index.data(TuneRoles::ShownTexts).toStringList();
    const bool warning = index.data(CreditLedgerModel::WarningRole).toBool();
    const QFont caption = EditingType::caption();
    switch (row->kind) {
    case Kind::Lot: {
        // QRect::right() is the last pixel inside, hence the + 1. With content from 12 to 211 and
        // a side of 10, the chevron starts at 202 and ends at 211, flush with the edge.
        const QRect chevron(content.right() - tuneChevronSide + 1, content.top() + 2, tuneChevronSide,
                            tuneChevronSide);
        paintTuneGlyph(*painter, row->open ? TuneGlyph::ChevronDown : TuneGlyph::ChevronRight,
                       QRectF(chevron), colours.faint);
        const int right = chevron.left() - partSpacing;
        const QRect titleLine(content.left(), content.top(), right - content.left(), m_lines.title);
        // The right-hand text is measured first, and the title then gets what is left of the line,
        // so a long title is elided before it can run into the used amount.
        const int usedWidth = QFontMetrics(caption).horizontalAdvance(texts.value(1)) + 1;
        drawLine(*painter, titleLine, texts.value(1), caption, colours.muted, Qt::AlignRight);
        drawLine(*painter, titleLine.adjusted(0, 0, -usedWidth - partSpacing, 0), texts.value(0),
                 lotTitleFont(), colours.text);
        const QRect detailLine(content.left(), titleLine.bottom() + 1 + 3, titleLine.width(),
                               m_lines.caption);
        drawLine(*painter, detailLine, texts.value(2), caption, warning ? colours.overdue : colours.muted);
        // The divider fills the last pixel that below() adds under an open header, after the 8 of
        // space.
        if (row->open)
            painter->fillRect(QRect(content.left(), content.bottom() + 1 + partSpacing, content.width(), 1),
                              colours.border);
        const bool focused =
            option.state.testFlag(QStyle::State_HasFocus) && m_view->hasFocus() && showsFocusRing(m_view);
        if (focused)
            paintFocusRing(*painter, QRectF(content).adjusted(-4, -4, 4, 4), colours.accent);
        break;
    }
    case Kind::Loading: {
        const QRectF spinner(content.left(), content.center().y() - spinnerSide / 2.0, spinnerSide,
                             spinnerSide);
        paintSpinner(*painter, spinner, colours, m_view->turn());
        drawLine(*painter, content.adjusted(spinnerSide + 6, 0, 0, 0), texts.value(0), caption,
                 colours.muted);
        break;
    }
    case Kind::Empty:
        drawLine(*painter, content, texts.value(0), caption, colours.muted);
        break;
    case Kind::Failed: {
        const int side = m_lines.caption;
        Icons::paint(*painter, u"wifi.slash"_s, QRectF(content.left(), content.top(), side, side),
                     colours.muted);
        drawLine(*painter, content.adjusted(side + 5, 0, 0, 0), texts.value(0), caption, colours.muted);
        break;
    }
    case Kind::Run: {
        const QRect top(content.left(), content.top(), content.width(), m_lines.run);
        // As in a lot's header, the day keeps its full width and the run's title gives way.
        const int dayWidth = QFontMetrics(caption).horizontalAdvance(texts.value(1)) + 1;
        drawLine(*painter, top, texts.value(1), caption, colours.muted, Qt::AlignRight);
        drawLine(*painter, top.adjusted(0, 0, -dayWidth - partSpacing, 0), texts.value(0), runFont(),
                 colours.text);
        const QRect status(content.left(), top.bottom() + 1 + 2, content.width(), m_lines.caption);
        drawLine(*painter, status, texts.value(2), caption, warning ? colours.overdue : colours.muted);
        break;
    }
    }
    painter->restore();
}

// Follows a press and its release on a lot's header. The result tells the view whether the event
// landed on a header and so was handled here.
bool CreditLedgerDelegate::editorEvent(QEvent *event, QAbstractItemModel *,
                                       const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const PointerStep step = PointerStep::of(*event);
    if (step.kind == PointerStep::Other)
        return false;
    const Row *row = ledgerRowOf(index);
    // The hit box is the painted slice alone, so a click in the gap under a closed card does not
    // open or close it.
    const bool onHeader = row && row->kind == Kind::Lot && step.left &&
        hitsControl(QRect(option.rect.topLeft(), QSize(option.rect.width(), cardPart(*row, m_lines))),
                    step.at.toPoint());
    if (step.isPress())
        m_press.press(index, onHeader);
    const bool clicked = step.isRelease() && m_press.release(index, onHeader);
    // The whole viewport is repainted so that the pressed fill appears and goes away with the
    // pointer.
    if (m_view)
        m_view->viewport()->update();
    // The callback comes last because it may reset the model, which leaves row and index stale.
    // After it only the stored onHeader is read.
    if (clicked && m_onHeader)
        m_onHeader(index);
    return onHeader;
}

} // namespace orvella

/*
 * Paints list rows of wrapped text, an optional subtitle and one glyph button at the far end, and
 * handles the pointer on that button. layoutOf is the one source of geometry for measuring,
 * painting, clicks and tool tips, so the button reacts where it is drawn. editorEvent records a
 * press in m_press, paint reads it to darken the glyph, and the release asks it whether to call
 * m_onButton.
 */
#include "app/ai/tunebuttonrow.h"

#include "app/ai/tunelistview.h"
#include "kit/drawing/paintedrow.h"
#include "kit/theme/formstyle.h"
#include "kit/drawing/drawing.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace orvella {

namespace {

constexpr int insetX = 12;
constexpr int insetY = 8;
constexpr int buttonGap = 8;
constexpr int buttonSide = 18;

} // namespace

struct TuneButtonRowDelegate::Layout
{
    QRect text;
    QRect subtitle; // empty without a subtitle
    QRect button;
    bool divider = false;
    int height = 0;
};

TuneButtonRowDelegate::TuneButtonRowDelegate(TuneListView &view, Look look,
                                             std::function<void(const QModelIndex &index)> onButton,
                                             QObject *parent)
    : QStyledItemDelegate(parent)
    , m_view(&view)
    , m_look(look)
    , m_onButton(std::move(onButton))
    , m_textFont(systemFont(13))
    , m_subtitleFont(EditingType::caption())
    , m_textMetrics(m_textFont)
    , m_subtitleMetrics(m_subtitleFont)
{
}

TuneButtonRowDelegate::Layout TuneButtonRowDelegate::layoutOf(const QModelIndex &index,
                                                              const QRect &item) const
{
    Layout layout;
    // sizeHint passes an empty rectangle, so the width comes from the viewport. Measuring and
    // painting must use the same width, or the text could wrap onto more lines than the row has
    // room for.
    const int width = m_view ? m_view->viewport()->width() : item.width();
    const int left = item.left() + insetX;
    const int right = item.left() + width - insetX;
    // In a viewport 300 wide with the item at 0, left is 12 and right is 288, which leaves 288 -
    // 18 - 8 - 12 = 250 for text. The floor of 20 keeps the width positive in a very narrow view.
    const int textWidth = std::max(right - buttonSide - buttonGap - left, 20);
    const int top = item.top() + insetY;
    layout.text = QRect(left, top, textWidth,
                        wrappedHeight(m_textMetrics, index.data(Qt::DisplayRole).toString(), textWidth));
    // QRect::bottom() is the last row of pixels inside, so one more gives the first free one.
    int bottom = layout.text.bottom() + 1;
    const QString subtitle = index.data(TuneRoles::Subtitle).toString();
    if (!subtitle.isEmpty()) {
        layout.subtitle = QRect(left, bottom + rowLineGap, textWidth, m_subtitleMetrics.height());
        bottom = layout.subtitle.bottom() + 1;
    }
    // The button sets the least height. A text 16 high without subtitle gives a content height of
    // 18; centred, the text moves down by 1, and the row is 8 + 18 + 8 = 34 high, or 35 with a
    // divider.
    const int contentHeight = std::max(bottom - top, buttonSide);
    const bool centred = !m_look.buttonAlignment.testFlag(Qt::AlignTop);
    // Centred rows centre their text on the button too.
    const int textShift = centred ? (contentHeight - (bottom - top)) / 2 : 0;
    layout.text.translate(0, textShift);
    if (!layout.subtitle.isEmpty())
        layout.subtitle.translate(0, textShift);
    const int buttonTop = centred ? top + (contentHeight - buttonSide) / 2 : top;
    layout.button = QRect(right - buttonSide, buttonTop, buttonSide, buttonSide);
    layout.divider = m_look.dividerAfterLast || index.row() + 1 < index.model()->rowCount();
    layout.height = insetY + contentHeight + insetY + (layout.divider ? 1 : 0);
    return layout;
}

QSize TuneButtonRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (!m_view)
        return {};
    return {m_view->viewport()->width(), layoutOf(index, QRect()).height};
}

void TuneButtonRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    if (!m_view)
        return;
    const Palette &colours = paletteOf(*m_view);
    const Layout layout = layoutOf(index, option.rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Dims text, subtitle, glyph and focus ring alike; the opacity is put back before the divider,
    // which keeps its full strength.
    if (index.data(TuneRoles::Dimmed).toBool())
        painter->setOpacity(0.4);

    painter->setFont(m_textFont);
    painter->setPen(colours.text);
    painter->drawText(layout.text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                      index.data(Qt::DisplayRole).toString());
    if (!layout.subtitle.isEmpty()) {
        paintElidedLine(*painter, layout.subtitle, index.data(TuneRoles::Subtitle).toString(), m_subtitleFont,
                        colours.faint);
    }

    QColor glyph = colours.faint;
    // A disabled button is faded whether or not it is pressed.
    if (!index.data(TuneRoles::ButtonEnabled).toBool())
        glyph.setAlphaF(0.45f);
    else if (m_press.isPressed(index))
        glyph = glyph.darker(130);
    paintTuneGlyph(*painter, m_look.glyph, QRectF(layout.button).adjusted(2, 2, -2, -2), glyph,
                   colours.surface);
    if (option.state.testFlag(QStyle::State_HasFocus) && m_view->hasFocus() && showsFocusRing(m_view))
        paintFocusRing(*painter, QRectF(layout.button).adjusted(0.5, 0.5, -0.5, -0.5), colours.accent);

    painter->setOpacity(1.0);
    if (layout.divider)
        painter->fillRect(
            QRect(option.rect.left(), option.rect.top() + layout.height - 1, option.rect.width(), 1),
            colours.border);
    painter->restore();
}

QRect TuneButtonRowDelegate::buttonRect(const QModelIndex &index) const
{
    if (!m_view || !index.isValid())
        return {};
    return layoutOf(index, m_view->visualRect(index)).button;
}

bool TuneButtonRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *,
                                        const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const PointerStep step = PointerStep::of(*event);
    if (step.kind == PointerStep::Other)
        return false;
    // An event counts as on the button only with the left button, inside the hit area and while
    // the button is enabled; the press and the release are each tested afresh.
    const bool onButton = step.left && hitsControl(layoutOf(index, option.rect).button, step.at.toPoint()) &&
        index.data(TuneRoles::ButtonEnabled).toBool();
    if (step.isPress()) {
        m_press.press(index, onButton);
        // The view leaves a press on a row's button to the button: the row
        // is made current here, so that once it goes the keyboard stays on
        // its neighbour rather than starting again at the top.
        if (onButton && m_view)
            m_view->setCurrentIndex(index);
    }
    // release is reached only on a release event, so moves in between leave the recorded press
    // alone.
    const bool clicked = step.isRelease() && m_press.release(index, onButton);
    if (m_view)
        m_view->viewport()->update();
    // Called last, as the callback may remove the row, after which index no longer names it.
    if (clicked && m_onButton)
        m_onButton(index);
    // True keeps the event with the button; elsewhere on the row false leaves it to the view.
    return onButton;
}

bool TuneButtonRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip) {
        const bool onButton =
            index.isValid() && hitsControl(layoutOf(index, option.rect).button, event->pos());
        showControlToolTip(*event, view, onButton ? index.data(Qt::ToolTipRole).toString() : QString());
    }
    // Tool tip events are answered for the whole row, so the base class does not show the button's
    // tip over the text.
    return event->type() == QEvent::ToolTip;
}

} // namespace orvella

/*
 * Shows people as a list of painted rows, whose lines and buttons are drawn rather than built as
 * widgets, and reports a press as the row's id and the button's index. The model holds the rows,
 * and the delegate computes one geometry that painting, measuring and hit testing share. The view
 * adds the keyboard, the menu and the screen reader's actions, and fixes its own height to its
 * content whenever the rows or the width change. A receiver may replace the rows during a press,
 * so presses carry a copied id rather than a reference into them. The keyboard's place is noted
 * before each replacement and restored after it.
 */
#include "app/account/peoplerowlist.h"

#include "kit/controls/keyboardmenu.h"
#include "kit/controls/rowaccess.h"
#include "kit/drawing/paintedrow.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

constexpr int cardInset = 10;
// Also rounds the keyboard's ring, in both styles.
constexpr int cardRadius = 8;
constexpr int cardLineGap = 6;
constexpr int plainLineGap = 1;
// Room round a plain row's content for the keyboard's ring.
constexpr int plainRingRoom = 5;
constexpr int actionGap = 8;

} // namespace

// Replaces everything in one reset, which makes the view drop its current index.
// PeopleRowList::setRows() therefore notes the current row before it calls this.
void PeopleRowModel::setRows(QList<PeopleRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// The list is flat: a valid parent would be a row, and rows have no children.
int PeopleRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

// Gives only the row's text, for display and for a screen reader. The delegate does not paint from
// this; it reads the PeopleRow itself through rows().
QVariant PeopleRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PeopleRow &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        QStringList lines;
        for (const PeopleRow::Line &line : row.lines)
            lines << line.text;
        // Heard, the lines run on as one sentence: a reader says a line
        // break aloud, or runs the lines together.
        return lines.join(role == Qt::DisplayRole ? u"\n"_s : u", "_s);
    }
    return {};
}

PeopleRowDelegate::PeopleRowDelegate(PeopleRowStyle style, int gap, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_style(style)
    , m_gap(gap)
{
}

QFont PeopleRowDelegate::actionFont() const
{
    // The card's buttons are the small control size.
    return m_style == PeopleRowStyle::Card ? systemFont(11) : systemFont(13);
}

// The title's size plus padding. With a title 50 wide and a font 14 high, a prominent button is 70
// by 22 and a plain one 56 by 20.
QSize PeopleRowDelegate::actionSize(const PeopleRow::Action &action) const
{
    const QFontMetrics metrics(actionFont());
    const int text = metrics.horizontalAdvance(action.title);
    if (action.prominent)
        return {text + 20, metrics.height() + 8};
    return {text + 6, metrics.height() + 6};
}

// The single source of a row's geometry: paint(), rowHeight() and actionRects() all use it, so a
// button is hit where it is drawn. It reads only the left, top and width of the rectangle and
// works out the height itself. Boxes come in the order of the row's lines and actions.
PeopleRowDelegate::Layout PeopleRowDelegate::layOut(const PeopleRow &row, const QRect &rect, bool last) const
{
    Layout layout;
    // The gap belongs to the height of the row above it but lies outside the card. The last row
    // has none, so the list ends flush with its last card.
    const int gap = last ? 0 : m_gap;
    if (m_style == PeopleRowStyle::Card) {
        // The bottom is left alone, since the height is only known once the lines have wrapped.
        // The lower inset is added after the buttons.
        const QRect inner = rect.adjusted(cardInset, cardInset, -cardInset, 0);
        int y = inner.top();
        for (const PeopleRow::Line &line : row.lines) {
            const int height =
                wrappedHeight(QFontMetrics(line.font), line.text, inner.width(), EmptyText::OneLine);
            layout.lines << QRect(inner.left(), y, inner.width(), height);
            y += height + cardLineGap;
        }
        int x = inner.left();
        int rowHeight = 0;
        for (const PeopleRow::Action &action : row.actions)
            rowHeight = std::max(rowHeight, actionSize(action).height());
        for (const PeopleRow::Action &action : row.actions) {
            const QSize size = actionSize(action);
            layout.actions << QRect(QPoint(x, y + (rowHeight - size.height()) / 2), size);
            x += size.width() + actionGap;
        }
        y += rowHeight + cardInset;
        layout.card = QRect(rect.left(), rect.top(), rect.width(), y - rect.top());
        layout.height = y - rect.top() + gap;
        return layout;
    }

    // The keyboard's ring goes round the row in a margin of its own, clear
    // of the name and the buttons, as round a card.
    const QRect ringed = rect;
    const QRect inner = rect.adjusted(plainRingRoom, plainRingRoom, -plainRingRoom, 0);
    int actionsWidth = 0;
    int actionsHeight = 0;
    for (const PeopleRow::Action &action : row.actions) {
        const QSize size = actionSize(action);
        // The gap goes only between buttons, a width above zero meaning that one came before.
        // Buttons 56 and 40 wide take 56 + 8 + 40 = 104.
        actionsWidth += size.width() + (actionsWidth > 0 ? actionGap : 0);
        actionsHeight = std::max(actionsHeight, size.height());
    }
    // The text gets what the buttons leave, less one more gap between the two. An inner width of
    // 300 with 104 of buttons leaves 300 - 104 - 8 = 188 to wrap in; without buttons the text has
    // the full width.
    const int textWidth = inner.width() - actionsWidth - (actionsWidth > 0 ? actionGap : 0);
    int y = inner.top();
    for (const PeopleRow::Line &line : row.lines) {
        if (y > inner.top())
            y += plainLineGap;
        const int height = wrappedHeight(QFontMetrics(line.font), line.text, textWidth, EmptyText::OneLine);
        layout.lines << QRect(inner.left(), y, textWidth, height);
        y += height;
    }
    // The taller of the text and the buttons decides. Text 16 high beside buttons 20 high gives
    // 20, and the text moves down by 2; text 33 high gives 33, and those buttons start 6 below the
    // top.
    const int height = std::max(y - inner.top(), actionsHeight);
    // The lines and the buttons are centred on each other.
    const int shift = (height - (y - inner.top())) / 2;
    for (QRect &line : layout.lines)
        line.translate(0, shift);
    // QRect::right() is the last pixel inside, hence the 1. With the inner left at 5, a width of
    // 300 and 104 of buttons, x is 304 + 1 - 104 = 201, exactly one gap after text that is 188
    // wide.
    int x = inner.right() + 1 - actionsWidth;
    for (const PeopleRow::Action &action : row.actions) {
        const QSize size = actionSize(action);
        layout.actions << QRect(QPoint(x, inner.top() + (height - size.height()) / 2), size);
        x += size.width() + actionGap;
    }
    layout.card = QRect(ringed.left(), ringed.top(), ringed.width(), height + 2 * plainRingRoom);
    layout.height = layout.card.height() + gap;
    return layout;
}

int PeopleRowDelegate::rowHeight(const PeopleRow &row, int width, bool last) const
{
    return layOut(row, QRect(0, 0, width, INT_MAX / 2), last).height;
}

// The index of a box is the index of its action in the row, and editorEvent() sends it on as such.
QList<QRect> PeopleRowDelegate::actionRects(const PeopleRow &row, const QRect &rect, bool last) const
{
    return layOut(row, rect, last).actions;
}

// Draws the row from the model's own PeopleRow, so an index from any other model, a proxy
// included, paints nothing.
void PeopleRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const auto *model = qobject_cast<const PeopleRowModel *>(index.model());
    if (!model || !option.widget)
        return;
    const PeopleRow &row = model->rows().at(index.row());
    const bool last = index.row() == model->rowCount() - 1;
    const Palette &colours = paletteOf(*option.widget);
    const Layout layout = layOut(row, option.rect, last);

    // The view uses one painter for all its rows, so the pens, fonts and hints set here must not
    // reach the next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_style == PeopleRowStyle::Card) {
        QPainterPath card;
        card.addRoundedRect(QRectF(layout.card), cardRadius, cardRadius);
        painter->fillPath(card, colours.surfaceSunk);
    }
    for (qsizetype i = 0; i < row.lines.size(); ++i) {
        const PeopleRow::Line &line = row.lines.at(i);
        painter->setFont(line.font);
        // The line names a member of Palette rather than a colour. The colour is looked up at each
        // painting, so a change of palette needs only a repaint.
        painter->setPen(colours.*line.tone);
        painter->drawText(layout.lines.at(i), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, line.text);
    }

    // Hover is worked out afresh at each painting and stored nowhere, which is why
    // mouseMoveEvent() has to ask for a repaint. The boxes are in the viewport's coordinates and
    // the cursor in the view's; they agree as long as no frame or margin lies between the two.
    const QPoint cursor = option.widget->mapFromGlobal(QCursor::pos());
    const bool rowHovered = option.state.testFlag(QStyle::State_MouseOver);
    painter->setFont(actionFont());
    for (qsizetype i = 0; i < row.actions.size(); ++i) {
        const PeopleRow::Action &action = row.actions.at(i);
        const QRect box = layout.actions.at(i);
        const bool hovered = row.enabled && rowHovered && box.contains(cursor);
        if (action.prominent) {
            // The look of every filled button of the program (the review's
            // "Accept all", a card's answer): white on the tint, deepened
            // where the scheme's accent is too light for white.
            QColor fill = fillUnderWhite(colours.accent);
            if (!row.enabled)
                fill.setAlphaF(0.45f);
            else if (hovered)
                fill = fill.darker(110); // deeper still, so the white keeps reading
            QPainterPath shape;
            shape.addRoundedRect(QRectF(box), 5, 5);
            painter->fillPath(shape, fill);
            painter->setPen(row.enabled ? QColor(Qt::white) : QColor(255, 255, 255, 180));
        } else {
            painter->setPen(!row.enabled ? colours.faint : hovered ? colours.text : colours.muted);
        }
        painter->drawText(box, Qt::AlignCenter, action.title);
    }
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        // The row the keyboard acts on, ringed in the colour of the focus.
        painter->setPen(QPen(colours.accent, 2));
        painter->setBrush(Qt::NoBrush);
        const QRect ring = layout.card;
        // A pen 2 wide covers one pixel on each side of its path. Drawn one pixel inside the card,
        // the ring stays wholly within it and is not cut off at the row's edge.
        painter->drawRoundedRect(QRectF(ring).adjusted(1, 1, -1, -1), cardRadius, cardRadius);
    }
    painter->restore();
}

// The height depends on how the text wraps, so it is measured at the viewport's width, the one
// fitHeight() adds up with. If the two differed, the rows would no longer fill the list's fixed
// height exactly.
QSize PeopleRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const PeopleRowModel *>(index.model());
    if (!model)
        return {};
    const bool last = index.row() == model->rowCount() - 1;
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    const int width = view ? view->viewport()->width() : option.rect.width();
    return {width, rowHeight(model->rows().at(index.row()), width, last)};
}

// Turns the release of the left button over a painted button into triggered(). Other events go to
// the base class, and a release of another button is left unhandled.
bool PeopleRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const auto *rows = qobject_cast<const PeopleRowModel *>(model);
    const PointerStep step = PointerStep::of(*event);
    if (!rows || !step.isRelease())
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (!step.left)
        return false;
    const PeopleRow &row = rows->rows().at(index.row());
    // A disabled row takes the release and does nothing with it.
    if (!row.enabled)
        return true;
    const QList<QRect> boxes = actionRects(row, option.rect, isLastRow(index));
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        if (hitsControl(boxes.at(i), step.at.toPoint())) {
            // Copied: the handler may replace the rows.
            const QString id = row.id;
            Q_EMIT triggered(id, int(i));
            return true;
        }
    }
    return false;
}

PeopleRowList::PeopleRowList(PeopleRowStyle style, int gap, QWidget *parent)
    : KeyboardListView(parent)
    , m_model(new PeopleRowModel(this))
    , m_delegate(new PeopleRowDelegate(style, gap, this))
    , m_style(style)
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    // Rows are not selected. The current index alone marks where the keyboard is, and paint()
    // rings that row.
    setSelectionMode(QAbstractItemView::NoSelection);
    // A click on a row or card takes the keyboard there, so the next key
    // acts on what was clicked rather than on whatever had the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    // The list is always given the height of its content by fitHeight(), so it has nothing to
    // scroll.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    // Without tracking, moves arrive only while a button is held, and the hand cursor and the
    // hover colours would not follow the pointer.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Clicks reach the outside through the delegate and keys through trigger(), both as the same
    // signal, so a receiver need not tell them apart.
    connect(m_delegate, &PeopleRowDelegate::triggered, this, &PeopleRowList::triggered);
    // A screen reader presses a row's painted buttons as its actions.
    exposeRowActions(this, [this](const QModelIndex &index) {
        QList<RowAction> actions;
        if (index.row() < 0 || index.row() >= m_model->rowCount())
            return actions;
        const PeopleRow &shown = m_model->rows().at(index.row());
        if (!shown.enabled)
            return actions;
        // The action remembers the row's id, not its number, because the rows may change between
        // being listed and being pressed. The number is looked up at the press, and an id that is
        // gone does nothing.
        for (qsizetype i = 0; i < shown.actions.size(); ++i) {
            const QString id = shown.id;
            actions.append(RowAction {shown.actions.at(i).title, [this, id, i] {
                                const QList<PeopleRow> &rows = m_model->rows();
                                for (qsizetype row = 0; row < rows.size(); ++row)
                                    if (rows.at(row).id == id)
                                        trigger(int(row), int(i));
                            }});
        }
        return actions;
    });
    // New rows keep a current row for the keyboard: the same one where it
    // still exists, else the one that took its place (the last, when it was
    // at the end), as a list does after a delete.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        const int count = m_model->rowCount();
        if (count == 0 || currentIndex().isValid())
            return;
        // The old position is the fallback and a matching id overrides it. If row 2 of three was
        // removed, min(2, 1) gives 1, the new last row.
        int row = std::min(m_keptRow, count - 1);
        const QList<PeopleRow> &all = m_model->rows();
        for (int at = 0; at < count; ++at)
            if (!m_keptId.isEmpty() && all.at(at).id == m_keptId)
                row = at;
        setCurrentIndex(m_model->index(row));
    });
}

// The way in for keys and for a screen reader. A row or action out of range, or a disabled row, is
// quietly ignored, so callers need not check first.
void PeopleRowList::trigger(int row, int action)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const PeopleRow &shown = m_model->rows().at(row);
    if (!shown.enabled || action < 0 || action >= shown.actions.size())
        return;
    // Copied: the handler may replace the rows.
    const QString id = shown.id;
    Q_EMIT triggered(id, action);
}

// Makes a new menu at each call, which deletes itself when it closes, so the pointer must not be
// kept. A row out of range gives an empty menu, not null. The entries hold the id and the index,
// so they do not depend on the rows staying as they are while the menu is open.
QMenu *PeopleRowList::menuFor(int row)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (row < 0 || row >= m_model->rowCount())
        return menu;
    const PeopleRow &shown = m_model->rows().at(row);
    const QString id = shown.id;
    for (qsizetype i = 0; i < shown.actions.size(); ++i) {
        QString title = shown.actions.at(i).title;
        // A menu takes a single ampersand as the mark of a shortcut letter and hides it. Doubled,
        // it is shown: "A & B" becomes "A && B" and reads "A & B".
        QAction *action = menu->addAction(title.replace(u'&', u"&&"_s));
        action->setEnabled(shown.enabled);
        const int which = int(i);
        connect(action, &QAction::triggered, this, [this, id, which] { Q_EMIT triggered(id, which); });
    }
    return menu;
}

void PeopleRowList::popUpMenu(const QModelIndex &index, const QPoint &at, bool byKeyboard)
{
    if (!index.isValid() || m_model->rows().at(index.row()).actions.isEmpty())
        return;
    // The qualified name is needed: inside the class, popUpMenu alone finds this method and hides
    // the free function.
    orvella::popUpMenu(menuFor(index.row()), at, byKeyboard);
}

// Space and Return press the first button of a plain row unless it is destructive, while Delete
// presses the first destructive button in either style. Shift+F10 opens the row's menu.
void PeopleRowList::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    const int key = event->key();
    if (current.isValid() && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        const QList<PeopleRow::Action> &actions = m_model->rows().at(current.row()).actions;
        // A card's answers reach another person and leave no undo, and the
        // keyboard moves on to the next card after each: pressed without a
        // second thought, Space and Return answer nothing. The answers stay
        // on the card's buttons and in its menu.
        if (m_style != PeopleRowStyle::Card && !actions.isEmpty() && !actions.first().destructive)
            trigger(current.row(), 0);
        // Taken even when nothing was pressed, so the key does not travel on to a parent that
        // might act on it.
        event->accept();
        return;
    }
    if (current.isValid() && key == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        const QList<PeopleRow::Action> &actions = m_model->rows().at(current.row()).actions;
        const auto found = std::find_if(actions.cbegin(), actions.cend(),
                                        [](const PeopleRow::Action &action) { return action.destructive; });
        if (found != actions.cend())
            trigger(current.row(), int(found - actions.cbegin()));
        event->accept();
        return;
    }
    if (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        popUpMenu(current, viewport()->mapToGlobal(visualRect(current).center()), true);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void PeopleRowList::contextMenuEvent(QContextMenuEvent *event)
{
    // Asked for by key, the menu belongs to the current row and opens at its centre, wherever the
    // pointer happens to be. Asked for by mouse, it belongs to the row under the pointer.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const QModelIndex current = currentIndex();
        popUpMenu(current, viewport()->mapToGlobal(visualRect(current).center()), true);
    } else {
        popUpMenu(indexAt(viewport()->mapFromGlobal(event->globalPos())), event->globalPos(), false);
    }
    event->accept();
}

// The current row and its id are noted first, because the reset clears the current index and the
// modelReset handler, which reads both, runs inside the model's setRows(). The height is fitted
// last, from the new rows.
void PeopleRowList::setRows(QList<PeopleRow> rows)
{
    const QModelIndex current = currentIndex();
    const bool kept = current.isValid() && current.row() < m_model->rowCount();
    // With no current row before, position 0 and an empty id make the first of the new rows
    // current.
    m_keptRow = kept ? current.row() : 0;
    m_keptId = kept ? m_model->rows().at(current.row()).id : QString();
    m_model->setRows(std::move(rows));
    fitHeight();
}

// The button's place in the viewport, or an empty rectangle when the row or the action does not
// exist.
QRect PeopleRowList::actionRect(int row, int action) const
{
    if (row < 0 || row >= m_model->rowCount())
        return {};
    const QRect rect = visualRect(m_model->index(row));
    const QList<QRect> boxes =
        m_delegate->actionRects(m_model->rows().at(row), rect, row == m_model->rowCount() - 1);
    return action >= 0 && action < boxes.size() ? boxes.at(action) : QRect();
}

// The sum of the row heights, where each but the last includes the gap below it. Three plain rows
// 43 high with a gap of 8 make 51 + 51 + 43 = 145.
int PeopleRowList::contentHeight(int width) const
{
    int height = 0;
    const QList<PeopleRow> &all = m_model->rows();
    for (qsizetype i = 0; i < all.size(); ++i)
        height += m_delegate->rowHeight(all.at(i), width, i == all.size() - 1);
    return height;
}

QSize PeopleRowList::sizeHint() const
{
    return {QListView::sizeHint().width(), contentHeight(width())};
}

QSize PeopleRowList::minimumSizeHint() const
{
    // A width of 0 lets the pane become as narrow as it likes, while the height still asks for
    // every row.
    return {0, contentHeight(width())};
}

void PeopleRowList::fitHeight()
{
    // Before the first layout the viewport may have no width yet, and the widget's own then serves
    // instead.
    const int height = contentHeight(viewport()->width() > 0 ? viewport()->width() : width());
    // The minimum is compared too, because the list may happen to have the right height without
    // being fixed to it.
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
    // Asked for even when the total is unchanged, since single rows may have grown and shrunk by
    // the same amount.
    scheduleDelayedItemsLayout();
}

void PeopleRowList::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Only a new width changes how the text wraps. Fitting sets the height, which brings another
    // resize event, and acting on that one too would fit again for nothing.
    if (event->size().width() != event->oldSize().width())
        fitHeight();
}

void PeopleRowList::mouseMoveEvent(QMouseEvent *event)
{
    QListView::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    bool overButton = false;
    if (index.isValid()) {
        const PeopleRow &row = m_model->rows().at(index.row());
        for (int i = 0; i < row.actions.size() && !overButton; ++i)
            overButton = row.enabled && hitsControl(actionRect(index.row(), i), event->position().toPoint());
    }
    viewport()->setCursor(overButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Moving from one button to the next within a row changes no state of the row, so the hover
    // colours need this repaint.
    viewport()->update();
}

void PeopleRowList::leaveEvent(QEvent *event)
{
    QListView::leaveEvent(event);
    viewport()->unsetCursor();
    // Repaints so that no button keeps its hover colour after the pointer has left.
    viewport()->update();
}

} // namespace orvella

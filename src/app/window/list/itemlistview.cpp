#include "app/window/list/itemlistview.h"

#include "app/window/list/emptystateview.h"
#include "app/window/list/itemlistmodel.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace orvella {

ItemListView::ItemListView(QWidget *parent)
    : KeyboardListView(parent)
    , m_empty(new EmptyStateView(this))
{
    setAccessibleName(QStringLiteral("List"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(false);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_empty->hide();
}

void ItemListView::setModel(QAbstractItemModel *model)
{
    if (auto *before = qobject_cast<ItemListModel *>(this->model()))
        disconnect(before, &ItemListModel::rowsReordered, this, nullptr);
    KeyboardListView::setModel(model);
    if (auto *rows = qobject_cast<ItemListModel *>(model))
        connect(rows, &ItemListModel::rowsReordered, this, &ItemListView::tellReaderOfMoves);
}

void ItemListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // Qt's list view repaints a row it is asked to bring into view when the
    // row is in view already. The item view asks that of every row pressed,
    // once no double click can come (half a second on), so each click painted
    // its row a second time, a row whose look nothing had changed since.
    if (hint == EnsureVisible && index.isValid() && viewport()->rect().contains(visualRect(index)))
        return;
    // The list's first task comes into view with the heading above it: at
    // the top of the list nothing else would show which group it is in.
    if (hint == EnsureVisible && index.isValid() && onlyHeadingsAbove(index)) {
        verticalScrollBar()->setValue(verticalScrollBar()->minimum());
        if (viewport()->rect().contains(visualRect(index)))
            return;
    }
    KeyboardListView::scrollTo(index, hint);
}

bool ItemListView::onlyHeadingsAbove(const QModelIndex &index) const
{
    for (int row = 0; row < index.row(); ++row) {
        const QModelIndex above = model()->index(row, index.column(), index.parent());
        if (!isRowHidden(row) && (model()->flags(above) & Qt::ItemIsEnabled))
            return false;
    }
    return true;
}

void ItemListView::tellReaderOfMoves()
{
    if (!QAccessible::isActive())
        return;
    // The reader's cells are made afresh, each on the row it names now; the
    // row under the keyboard, which may have moved, is said again.
    QAccessibleTableModelChangeEvent reset(this, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&reset);
    const QModelIndex current = currentIndex();
    if (hasFocus() && current.isValid()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(current.row());
        QAccessible::updateAccessibility(&focus);
    }
}

void ItemListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The headers take no keyboard, so a reader moving row by row would
    // never hear a group's name: the first row of a group come into from
    // another is read with it, before the reader is told of that row.
    if (auto *rows = qobject_cast<ItemListModel *>(model())) {
        const bool crossed = current.isValid() && previous.isValid() &&
            rows->headerAbove(current.row()) != rows->headerAbove(previous.row());
        rows->setReadWithGroup(crossed ? rows->row(current.row()).key() : QString());
    }
    KeyboardListView::currentChanged(current, previous);
}

void ItemListView::setEmptyShown(bool shown)
{
    m_empty->setVisible(shown);
    if (shown)
        placeEmptyState();
}

bool ItemListView::isEmptyShown() const
{
    return !m_empty->isHidden();
}

void ItemListView::keepingTopRow(const std::function<void()> &change)
{
    const auto *listModel = qobject_cast<const ItemListModel *>(model());
    const QModelIndex top = indexAt(QPoint(viewport()->width() / 2, 0));
    const QString key = top.isValid() && listModel ? listModel->row(top.row()).key() : QString();
    const int offset = top.isValid() ? visualRect(top).top() : 0;
    const int before = verticalScrollBar()->value();
    const bool atTop = before == verticalScrollBar()->minimum();
    change();
    if (key.isEmpty() || !listModel)
        return;
    // Lays the rows out now, so the old top row's new place is known.
    executeDelayedItemsLayout();
    // A list at its top stays there: what a new order puts above the old top
    // row, the heading of its group first, is not scrolled out of sight.
    if (atTop) {
        verticalScrollBar()->setValue(verticalScrollBar()->minimum());
        return;
    }
    const int row = listModel->rowOf(key);
    if (row < 0) {
        verticalScrollBar()->setValue(before);
        return;
    }
    const QRect moved = visualRect(listModel->index(row));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + moved.top() - offset);
}

void ItemListView::mousePressEvent(QMouseEvent *event)
{
    // A row's menu acts on its own row, and that row is the one the ring,
    // the highlight and the editor show: the press that opens it makes the
    // row current. An unsaved edit of the row left goes with the undo offer
    // every other choice of a row makes.
    if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && (index.flags() & Qt::ItemIsSelectable) && index != currentIndex())
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void ItemListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void ItemListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    placeEmptyState();
}

void ItemListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                               const QList<int> &roles)
{
    // A row keeps its height when its data changes (an entry stays an entry,
    // a header a header), so the list view's layout of every row again is
    // skipped: only the changed rows are repainted. And only those on screen:
    // the item view measures every row of a changed range to find the area to
    // repaint, and a row ticked off changes every row between its two places.
    // Assistive technology is told of the whole range.
    if (QAccessible::isActive() || !topLeft.isValid() || !bottomRight.isValid()) {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    const QModelIndex firstShown = indexAt(QPoint(viewport()->width() / 2, 0));
    if (!firstShown.isValid())
        return;
    QModelIndex lastShown = indexAt(QPoint(viewport()->width() / 2, viewport()->height() - 1));
    if (!lastShown.isValid())
        lastShown = model()->index(model()->rowCount() - 1, 0);
    const int first = std::max(topLeft.row(), firstShown.row());
    const int last = std::min(bottomRight.row(), lastShown.row());
    if (first <= last)
        QAbstractItemView::dataChanged(model()->index(first, 0), model()->index(last, 0), roles);
}

void ItemListView::placeEmptyState()
{
    const QSize size = m_empty->sizeHint().boundedTo(viewport()->size());
    const QSize wanted(std::min(viewport()->width(), std::max(size.width(), 300)), size.height());
    const QRect area = viewport()->geometry();
    m_empty->setGeometry(QRect(area.center() - QPoint(wanted.width() / 2, wanted.height() / 2), wanted));
    m_empty->raise();
}

} // namespace orvella

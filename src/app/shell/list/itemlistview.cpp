/*
 * Lays an empty-state panel over the centre of a list and holds the reader's place while its rows
 * change. The panel is a child of the view, not of the viewport, so it is placed anew when shown
 * and on each resize. Code that replaces rows passes that work to keepingTopRow, which finds the
 * old top row again by its key.
 */
#include "app/shell/list/itemlistview.h"

#include "app/shell/list/emptystateview.h"
#include "app/shell/list/itemlistmodel.h"

#include <QScrollBar>

namespace orvella {

ItemListView::ItemListView(QWidget *parent)
    : QListView(parent)
    , m_empty(new EmptyStateView(this))
{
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

void ItemListView::setEmptyShown(bool shown)
{
    m_empty->setVisible(shown);
    if (shown)
        placeEmptyState();
}

bool ItemListView::isEmptyShown() const
{
    // isHidden() reads the panel's own flag; isVisible() would also be false while the window
    // around it is hidden.
    return !m_empty->isHidden();
}

void ItemListView::keepingTopRow(const std::function<void()> &change)
{
    const auto *listModel = qobject_cast<const ItemListModel *>(model());
    const QModelIndex top = indexAt(QPoint(viewport()->width() / 2, 0));
    const QString key = top.isValid() && listModel ? listModel->row(top.row()).key : QString();
    const int offset = top.isValid() ? visualRect(top).top() : 0;
    const int before = verticalScrollBar()->value();
    change();
    if (key.isEmpty() || !listModel)
        return;
    // Lays the rows out now, so the old top row's new place is known.
    executeDelayedItemsLayout();
    const int row = listModel->rowOf(key);
    // With the old top row gone, the scroll value from before the change is put back.
    if (row < 0) {
        verticalScrollBar()->setValue(before);
        return;
    }
    const QRect moved = visualRect(listModel->index(row));
    // The row returns to the height it had: at -10 before and 50 after, the bar moves on by 60.
    verticalScrollBar()->setValue(verticalScrollBar()->value() + moved.top() - offset);
}

void ItemListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    placeEmptyState();
}

void ItemListView::placeEmptyState()
{
    const QSize size = m_empty->sizeHint().boundedTo(viewport()->size());
    // At least 300 wide where the viewport allows: a hint of 220 gives 300 in a viewport of 800,
    // but 250 in one of 250.
    const QSize wanted(std::min(viewport()->width(), std::max(size.width(), 300)), size.height());
    const QRect area = viewport()->geometry();
    m_empty->setGeometry(QRect(area.center() - QPoint(wanted.width() / 2, wanted.height() / 2), wanted));
    m_empty->raise();
}

} // namespace orvella

/*
 * Keeps a list view exactly as tall as its rows and routes keys, menus and screen reader presses
 * to one of two callbacks. Changes in the model and in the width end in fitToRows, which asks the
 * delegate for the row heights and fixes the view's height to their sum. Once a row action is set,
 * it takes over the trigger keys, Delete and the context menu; without one, the trigger keys run
 * the trigger callback. Handlers that can run later hold a persistent index, as the rows may
 * change in between.
 */
#include "app/ai/tunelistview.h"

#include "kit/controls/keyboardmenu.h"
#include "kit/controls/rowaccess.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella {

TuneListView::TuneListView(QWidget *parent)
    : KeyboardListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setResizeMode(QListView::Adjust);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A click on a row takes the keyboard there, so the next key acts on that
    // row rather than on whatever had the keyboard (a task's row).
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setFixedHeight(0);
    m_turner.setInterval(80);
    connect(&m_turner, &QTimer::timeout, this, [this] {
        // A step of 30 degrees each 80 ms makes a full turn in 12 steps, just under a second.
        m_turn = (m_turn + 30) % 360;
        viewport()->update();
    });
}

void TuneListView::setOnTrigger(std::function<void(const QModelIndex &index)> onTrigger)
{
    m_onTrigger = std::move(onTrigger);
}

void TuneListView::setRowAction(const QString &label, std::function<void(const QModelIndex &index)> act)
{
    // The rows are exposed on the first call; the handler reads the label and the action from the
    // members, so a later call needs no second registration.
    const bool first = !m_rowAction;
    m_actionLabel = label;
    m_rowAction = std::move(act);
    if (!first)
        return;
    // A screen reader presses the row's painted button as its action.
    exposeRowActions(this, [this](const QModelIndex &index) -> QList<RowAction> {
        if (!m_rowAction || !index.isValid())
            return {};
        const QPersistentModelIndex row(index);
        return {{m_actionLabel, [this, row] {
                     if (row.isValid() && m_rowAction)
                         m_rowAction(row);
                 }}};
    });
}

QMenu *TuneListView::rowMenu(const QModelIndex &index)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A single "&" would become a mnemonic in the menu. The replacement works in place, so it is
    // done on a copy and the label for screen readers stays as given.
    QString label = m_actionLabel;
    QAction *action = menu->addAction(label.replace(u'&', u"&&"_s));
    action->setEnabled(index.data(TuneRoles::ButtonEnabled).toBool());
    // The rows may be rebuilt while the menu is open: the entry acts on its
    // row only while that row is still there.
    const QPersistentModelIndex row(index);
    connect(action, &QAction::triggered, this, [this, row] {
        if (row.isValid() && m_rowAction)
            m_rowAction(row);
    });
    return menu;
}

void TuneListView::popUpRowMenu(const QModelIndex &index, const QPoint &at, bool byKeyboard)
{
    // An invalid index comes from a list without a current row or from a click beside the rows; no
    // menu opens then.
    if (!m_rowAction || !index.isValid())
        return;
    popUpMenu(rowMenu(index), at, byKeyboard);
}

void TuneListView::setTurning(bool turning)
{
    // Starting a running timer would restart its interval, so repeated calls could hold the marks
    // still. Stopping keeps the angle, and the next start goes on from there.
    if (turning && !m_turner.isActive())
        m_turner.start();
    else if (!turning)
        m_turner.stop();
}

int TuneListView::rowsHeight() const
{
    QAbstractItemModel *rows = model();
    QAbstractItemDelegate *delegate = itemDelegate();
    if (!rows || !delegate)
        return 0;
    // The option carries the real viewport width because a delegate that wraps text needs it to
    // tell the height. Rows of 40, 40 and 52 give 132; without a model or a delegate the height is
    // 0.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = QRect(0, 0, viewport()->width(), 0);
    int height = 0;
    for (int row = 0, count = rows->rowCount(); row < count; ++row)
        height += delegate->sizeHint(option, rows->index(row, 0)).height();
    return height;
}

QSize TuneListView::sizeHint() const
{
    return {200, rowsHeight()};
}

QRect TuneListView::rowRect(int row) const
{
    return model() ? visualRect(model()->index(row, 0)) : QRect();
}

void TuneListView::fitToRows()
{
    // Noted before the height changes: setFixedHeight can bring a resizeEvent, which must find
    // this width already fitted or it would come back here.
    m_fittedWidth = viewport()->width();
    setFixedHeight(rowsHeight());
    // An empty list has no height: a Tab stop on it would show the keyboard nowhere.
    setFocusPolicy(model() && model()->rowCount() > 0 ? Qt::StrongFocus : Qt::NoFocus);
    // The rows may have grown or shrunk in place: lay them out again.
    scheduleDelayedItemsLayout();
}

void TuneListView::setModel(QAbstractItemModel *rows)
{
    // Drops the connections to the previous model, so its signals no longer resize this list.
    for (const QMetaObject::Connection &connection : std::as_const(m_watching))
        disconnect(connection);
    m_watching.clear();
    QListView::setModel(rows);
    // A reset loses the current index, so its row number is noted beforehand. After the reset the
    // list is fitted first, then the current row is restored.
    if (rows)
        m_watching = {
            connect(rows, &QAbstractItemModel::modelAboutToBeReset, this,
                    [this] { m_rowBeforeReset = currentIndex().row(); }),
            connect(rows, &QAbstractItemModel::modelReset, this, &TuneListView::fitToRows),
            connect(rows, &QAbstractItemModel::modelReset, this,
                    [this] {
                        // Without the keyboard no row is chosen here; focusInEvent does that when
                        // the focus arrives.
                        if (hasFocus())
                            keepCurrentRow(m_rowBeforeReset);
                    }),
            connect(rows, &QAbstractItemModel::layoutChanged, this, &TuneListView::fitToRows),
            connect(rows, &QAbstractItemModel::rowsInserted, this, &TuneListView::fitToRows),
            connect(rows, &QAbstractItemModel::rowsRemoved, this, &TuneListView::fitToRows),
            connect(rows, &QAbstractItemModel::dataChanged, this, &TuneListView::fitToRows),
        };
    fitToRows();
}

void TuneListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Row heights depend on the width alone, so a change of height, such as the one fitToRows
    // makes, needs no new fit.
    if (m_fittedWidth != viewport()->width())
        fitToRows();
}

void TuneListView::keyPressEvent(QKeyEvent *event)
{
    const bool trigger =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (m_rowAction) {
        const QModelIndex current = currentIndex();
        if (trigger) {
            // Swallowed on purpose: the keys neither run the action nor reach the trigger callback
            // or the base class.
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
            // Delete follows the row's button: while that is disabled nothing runs, yet the key is
            // still taken.
            if (current.isValid() && current.data(TuneRoles::ButtonEnabled).toBool())
                m_rowAction(current);
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Menu ||
            (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
            popUpRowMenu(current, viewport()->mapToGlobal(visualRect(current).center()), true);
            event->accept();
            return;
        }
    }
    if (trigger && m_onTrigger && currentIndex().isValid()) {
        m_onTrigger(currentIndex());
        return;
    }
    QListView::keyPressEvent(event);
}

void TuneListView::focusInEvent(QFocusEvent *event)
{
    KeyboardListView::focusInEvent(event);
    keepCurrentRow(currentIndex().row());
}

void TuneListView::keepCurrentRow(int row)
{
    // Leaves a valid current row alone. The check for no rows must come before the clamp, whose
    // upper bound would otherwise be -1, below its lower one.
    const int rows = model() ? model()->rowCount() : 0;
    if (rows == 0 || currentIndex().isValid())
        return;
    // Row 4 of a list that now has 3 rows becomes row 2; -1, meaning there was no current row,
    // becomes row 0.
    setCurrentIndex(model()->index(std::clamp(row, 0, rows - 1), 0));
}

void TuneListView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_rowAction) {
        QListView::contextMenuEvent(event);
        return;
    }
    // A menu asked for by keyboard belongs to the current row, wherever the pointer is, and opens
    // at that row's centre.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const QModelIndex current = currentIndex();
        popUpRowMenu(current, viewport()->mapToGlobal(visualRect(current).center()), true);
    } else {
        // indexAt expects viewport coordinates, so the global position is mapped back first.
        popUpRowMenu(indexAt(viewport()->mapFromGlobal(event->globalPos())), event->globalPos(), false);
    }
    event->accept();
}

} // namespace orvella

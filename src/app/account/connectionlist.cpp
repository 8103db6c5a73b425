#include "app/account/connectionlist.h"

#include "app/account/connectionlistmodel.h"
#include "app/account/connectionrow.h"
#include "kit/controls/keyboardmenu.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace orvella {

ConnectionList::ConnectionList(const QString &revokeLabel, bool dividerAfterLast, QWidget *parent)
    : KeyboardListView(parent)
    , m_model(new ConnectionListModel(revokeLabel, this))
    , m_delegate(new ConnectionRowDelegate(dividerAfterLast, this))
{
    setAccessibleName(QStringLiteral("Connections"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    connect(m_delegate, &ConnectionRowDelegate::revokeRequested, this, &ConnectionList::request);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        setFixedHeight(sizeHint().height());
        // An empty list has no height: a Tab stop on it would show the keyboard
        // nowhere. A click on a row takes the keyboard there, so the next key
        // acts on that row rather than pressing whatever had the keyboard.
        setFocusPolicy(m_model->rowCount() > 0 ? Qt::StrongFocus : Qt::NoFocus);
        if (m_model->rowCount() > 0)
            setCurrentIndex(m_model->index(0));
    });
    setFixedHeight(0);
}

void ConnectionList::setTokens(QList<TokenInfo> tokens)
{
    m_model->setTokens(std::move(tokens));
}

QSize ConnectionList::sizeHint() const
{
    const int rows = m_model->rowCount();
    if (rows == 0)
        return {0, 0};
    int height = 0;
    for (int row = 0; row < rows; ++row)
        height += m_delegate->rowHeight(m_model->index(row), viewport()->width());
    return {200, height};
}

void ConnectionList::resizeEvent(QResizeEvent *event)
{
    KeyboardListView::resizeEvent(event);
    // A narrower row breaks its subtitle onto two lines: the list grows to
    // hold them, and the rows are laid out again at their new heights.
    if (const int height = sizeHint().height(); height != this->height()) {
        setFixedHeight(height);
        scheduleDelayedItemsLayout();
    }
}

void ConnectionList::request(int row)
{
    if (row >= 0 && row < m_model->rowCount())
        Q_EMIT revokeRequested(m_model->token(row));
}

QMenu *ConnectionList::contextMenuFor(int row)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QString label = m_model->revokeLabel();
    QAction *action = menu->addAction(label.replace(u'&', u"&&"_s));
    const TokenInfo token = m_model->token(row);
    connect(action, &QAction::triggered, this, [this, token] { Q_EMIT revokeRequested(token); });
    return menu;
}

void ConnectionList::contextMenuEvent(QContextMenuEvent *event)
{
    QModelIndex index = indexAt(event->pos());
    if (event->reason() == QContextMenuEvent::Keyboard)
        index = currentIndex();
    if (!index.isValid())
        return;
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard
        ? viewport()->mapToGlobal(visualRect(index).center())
        : event->globalPos();
    popUpMenu(contextMenuFor(index.row()), at, event->reason() == QContextMenuEvent::Keyboard);
}

void ConnectionList::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // Space and Return are the keys pressed without a second thought, and a
    // row's only action ends a connection: they do nothing here. Delete asks
    // first, as the trash button does, and the menu offers the same.
    if (current.isValid() && event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        request(current.row());
        return;
    }
    if (current.isValid() && event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        popUpMenu(contextMenuFor(current.row()), viewport()->mapToGlobal(visualRect(current).center()), true);
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

} // namespace orvella

#include "app/account/connectionlist.h"

#include "app/account/connectionlistmodel.h"
#include "app/account/connectionrow.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace orvella {

ConnectionList::ConnectionList(const QString &revokeLabel, bool dividerAfterLast, QWidget *parent)
    : QListView(parent)
    , m_model(new ConnectionListModel(revokeLabel, this))
    , m_delegate(new ConnectionRowDelegate(dividerAfterLast, this))
    , m_dividerAfterLast(dividerAfterLast)
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    connect(m_delegate, &ConnectionRowDelegate::revokeRequested, this, &ConnectionList::request);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        setFixedHeight(sizeHint().height());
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
    const int height = ConnectionRowDelegate::rowHeight(true) * (rows - 1) +
        ConnectionRowDelegate::rowHeight(m_dividerAfterLast);
    return {200, height};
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
    contextMenuFor(index.row())->popup(at);
}

void ConnectionList::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Delete) && currentIndex().isValid()) {
        request(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

} // namespace orvella

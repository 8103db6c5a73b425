#pragma once

// One token as a row of the connections pane's lists: its name (or
// "Untitled"), the badge when it is this computer's own, when it was created
// and last used, and a trash button that asks for its revocation. The row
// revokes nothing itself; the list reports the request and the pane asks
// for confirmation.

#include "kit/drawing/paintedrow.h"

#include <QRect>
#include <QStyledItemDelegate>

namespace orvella {

// Where the parts of a row go, for painting and for hit-testing alike.
struct ConnectionRowGeometry
{
    QRect name;
    QRect badge; // empty without a badge
    QRect subtitle;
    QRect trash; // the button's hit area; the symbol is centred in it

    static int height();
    static ConnectionRowGeometry of(const QRect &row, const QString &name, bool current);
};

class ConnectionRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // `dividerAfterLast`: the last row also ends with a divider (something follows it in the card).
    explicit ConnectionRowDelegate(bool dividerAfterLast, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    static int rowHeight(bool withDivider);

Q_SIGNALS:
    // The trash button of the row was pressed.
    void revokeRequested(int row);

private:
    bool hasDivider(const QModelIndex &index) const;
    // The row without its divider.
    QRect rowRect(const QRect &item, const QModelIndex &index) const;

    bool m_dividerAfterLast;
    ControlPress<> m_press;
};

} // namespace orvella

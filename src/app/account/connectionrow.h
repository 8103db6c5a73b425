#pragma once

// One token as a row of the connections pane's lists: its name (or
// "Untitled"), the badge when it is this computer's own, when it was created
// and last used, and a trash button that asks for its revocation. The row
// revokes nothing itself; the list reports the request and the pane asks
// for confirmation.

#include "kit/drawing/paintedrow.h"

#include <QRect>
#include <QStringList>
#include <QStyledItemDelegate>

namespace orvella {

// Where the parts of a row go, for painting and for hit-testing alike.
struct ConnectionRowGeometry
{
    QRect name;
    QRect badge; // empty without a badge
    QRect subtitle;
    // The subtitle as it is drawn: one line where it fits, else broken
    // after each of its parts, so no date is cut beside the trash button.
    QStringList subtitleLines;
    QRect trash; // the button's hit area; the symbol is centred in it

    // A row's height with `subtitleLines` lines under its name.
    static int height(int subtitleLines = 1);
    static ConnectionRowGeometry of(const QRect &row, const QString &name, bool current,
                                    const QString &subtitle = QString());
    // The lines of `subtitle` in a row `rowWidth` wide.
    static QStringList wrappedSubtitle(const QString &subtitle, int rowWidth);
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
    // The height of the row at `index` in a list `width` wide.
    int rowHeight(const QModelIndex &index, int width) const;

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

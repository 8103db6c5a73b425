#pragma once

#include "kit/drawing/paintedrow.h"
#include "model/item.h"

#include <QPersistentModelIndex>
#include <QRectF>
#include <QStringList>
#include <QStyledItemDelegate>

namespace orvella {

// Where the parts of one tray row go: the done button, the title in at
// most two lines, and the item's source at the end of its first line.
struct CompactRowGeometry
{
    static constexpr qreal sideMargin = 14;
    static constexpr qreal verticalMargin = 5;
    static constexpr qreal spacing = 9;
    // The least room between the title and the source.
    static constexpr qreal flexibleSpace = 6;

    QRectF check;
    QRectF title;
    // At most two; the second cut with "…" when the title goes on.
    QStringList titleLines;
    QRectF source;
    QString sourceText;
    qreal height = 0;

    // `top` and `width` place the row; fonts come from the type ramp.
    static CompactRowGeometry of(const Item &item, qreal top, qreal width);
};

// Paints the tray panel's rows and answers their done buttons. The row
// itself takes the pointer but does nothing: only its button ticks.
class CompactRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QString toggleToolTip(const Item &item);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

Q_SIGNALS:
    void toggleRequested(const orvella::Item &item);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    // A press on a done button, so that only a release over the same one ticks.
    ControlPress<> m_press;
};

} // namespace orvella

#pragma once

#include "kit/drawing/paintedrow.h"

#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

namespace orvella {

class TuneListView;

// One past briefing as a card of the history page: its day over its
// counts, a chevron at the far end, and 14 points of room below all but
// the last. The whole card is the row's button.
class HistoryRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    HistoryRowDelegate(TuneListView &view, std::function<void(const QModelIndex &index)> onClick,
                       QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    QRect cardRect(const QRect &item, const QModelIndex &index) const;

    QPointer<TuneListView> m_view;
    std::function<void(const QModelIndex &index)> m_onClick;
    // Every card is as tall: measured once, not for each of many rows.
    int m_cardHeight;
    ControlPress<> m_press;
};

} // namespace orvella

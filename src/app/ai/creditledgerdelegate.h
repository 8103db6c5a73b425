#pragma once

#include "kit/drawing/paintedrow.h"

#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

namespace orvella {

class TuneListView;

// Paints the credits ledger's rows as the lot cards they make up: a lot's
// header (title, what was used, what is left, the chevron) opens the card,
// the rows of its runs continue it, and its last row closes it, 8 points
// above the next card. The header is the lot's button.
class CreditLedgerDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The heights of the lines rows are made of, measured once for every row.
    struct Heights
    {
        int title;
        int run;
        int caption;

        static Heights measure();
    };

    CreditLedgerDelegate(TuneListView &view, std::function<void(const QModelIndex &index)> onHeader,
                         QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    QPointer<TuneListView> m_view;
    std::function<void(const QModelIndex &index)> m_onHeader;
    Heights m_lines;
    ControlPress<> m_press;
};

} // namespace orvella

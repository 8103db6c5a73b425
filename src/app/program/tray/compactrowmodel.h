#pragma once

#include "model/item.h"

#include <QAbstractListModel>
#include <QList>

namespace orvella {

// The tray panel's rows: one per item due today or earlier.
class CompactRowModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const QList<Item> &items() const { return m_items; }
    // Null outside the rows.
    const Item *item(const QModelIndex &index) const;
    // Rows that keep their items in the same order are updated in place, so
    // the list keeps its scroll position while the user ticks rows.
    void setItems(QList<Item> items);

private:
    QList<Item> m_items;
};

} // namespace orvella

/*
 * Holds the tray panel's items as a flat list and picks the notice a new list needs: a reset when
 * the ids or their order differ, dataChanged when only the contents do, none when both are equal.
 */
#include "app/program/tray/compactrowmodel.h"

#include "app/editing/editingtexts.h"
#include "model/servicetext.h"

#include <algorithm>

namespace orvella {

int CompactRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant CompactRowModel::data(const QModelIndex &index, int role) const
{
    const Item *row = item(index);
    if (!row)
        return {};
    // What the row shows of a title kept at any length.
    if (role == Qt::DisplayRole)
        return ServiceText::shownLine(row->title);
    // Heard with whether it is done, which its box shows and Space changes.
    if (role == Qt::AccessibleTextRole)
        return EditingTexts::standingNotice(*row);
    return {};
}

const Item *CompactRowModel::item(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.row() < 0 || index.row() >= m_items.size())
        return nullptr;
    // Points into m_items, so it must not be kept across a call to setItems.
    return &m_items.at(index.row());
}

void CompactRowModel::setItems(QList<Item> items)
{
    // The sizes are compared first because std::equal reads as many items from m_items as the new
    // list has, and would run past the end of a shorter one.
    const bool sameRows = items.size() == m_items.size() &&
        std::equal(items.cbegin(), items.cend(), m_items.cbegin(),
                   [](const Item &a, const Item &b) { return a.id() == b.id(); });
    if (!sameRows) {
        beginResetModel();
        m_items = std::move(items);
        endResetModel();
        return;
    }
    if (items == m_items)
        return;
    m_items = std::move(items);
    // The last row is never -1 here: two empty lists are equal and have returned above.
    Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1));
}

} // namespace orvella

#include "app/editing/suggestionrowmodel.h"

namespace orvella {

SuggestionRowModel::SuggestionRowModel(EditCallback onEdit, QObject *parent)
    : KeyedListModel<SuggestionRow>(parent)
    , m_onEdit(std::move(onEdit))
{
}

QVariant SuggestionRowModel::data(const QModelIndex &index, int role) const
{
    const SuggestionRow *row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row->text;
    case Qt::EditRole:
        return row->fieldText;
    default:
        return {};
    }
}

bool SuggestionRowModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const SuggestionRow *row = rowAt(index);
    if (!row || !row->editable || role != Qt::EditRole)
        return false;
    // The pane stores the text and hands back rows; the callback may replace them.
    const QString id = row->id;
    if (m_onEdit)
        m_onEdit(id, value.toString());
    return true;
}

Qt::ItemFlags SuggestionRowModel::flags(const QModelIndex &index) const
{
    const SuggestionRow *row = rowAt(index);
    if (!row)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (row->editable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

} // namespace orvella

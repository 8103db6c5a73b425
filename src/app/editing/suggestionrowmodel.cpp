#include "app/editing/suggestionrowmodel.h"

using namespace Qt::StringLiterals;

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
        return row->text;
    case Qt::AccessibleTextRole: {
        // What the line shows: its tag, what it does, why, and what becomes
        // of it, in words: a line is not a check box to a reader, whose
        // "checked" would not tell the user that the line goes in with the
        // next Accept, and would say its state twice beside the words.
        if (row->kind != SuggestionRow::Kind::Line)
            return row->text;
        QString spoken = row->verb + u": "_s + (row->editable ? row->fieldText : row->text);
        spoken += row->struck ? u", rejected"_s : u", will be applied"_s;
        if (row->reason)
            spoken += u". "_s + *row->reason;
        return spoken;
    }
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

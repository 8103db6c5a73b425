#include "app/editing/suggestionrowmodel.h"

using namespace Qt::StringLiterals;

namespace orvella {

SuggestionRowModel::SuggestionRowModel(EditCallback onEdit, QObject *parent)
    : KeyedListModel<SuggestionRow>(parent)
    , m_onEdit(std::move(onEdit))
{
}

std::optional<SuggestionRow::Shown> SuggestionRowModel::shown(const QModelIndex &index) const
{
    const SuggestionRow *row = rowAt(index);
    if (!row)
        return std::nullopt;
    ++m_textsShown;
    return row->shown();
}

QVariant SuggestionRowModel::data(const QModelIndex &index, int role) const
{
    const SuggestionRow *row = rowAt(index);
    if (!row || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::EditRole))
        return {};
    const SuggestionRow::Shown texts = *shown(index);
    switch (role) {
    case Qt::DisplayRole:
        return texts.text;
    case Qt::AccessibleTextRole: {
        // What the line shows: its tag, what it does, why, and what becomes
        // of it, in words: a line is not a check box to a reader, whose
        // "checked" would not tell the user that the line goes in with the
        // next Accept, and would say its state twice beside the words.
        if (row->kind != SuggestionRow::Kind::Line)
            return texts.text;
        QString spoken = row->verb + u": "_s + (row->editable ? texts.fieldText : texts.text);
        spoken += row->struck ? u", rejected"_s : u", will be applied"_s;
        if (texts.reason)
            spoken += u". "_s + *texts.reason;
        return spoken;
    }
    case Qt::EditRole:
        return texts.fieldText;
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

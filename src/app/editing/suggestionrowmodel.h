#pragma once

#include "app/editing/keyedlistmodel.h"
#include "app/editing/suggestionrow.h"

#include <functional>
#include <optional>

namespace orvella {

// The review's rows for a list view. It keeps no choices of its own: a title
// typed into a row goes to `onEdit`, and the pane hands back new rows.
class SuggestionRowModel : public KeyedListModel<SuggestionRow>
{
    Q_OBJECT

public:
    using EditCallback = std::function<void(const QString &id, const QString &title)>;

    explicit SuggestionRowModel(EditCallback onEdit, QObject *parent = nullptr);

    void setRows(const QList<SuggestionRow> &rows) { replaceRows(rows); }
    // Edits go nowhere from now on: the pane is going away.
    void detach() { m_onEdit = nullptr; }

    // The texts of the row at `index` as they are shown; nothing for no row.
    std::optional<SuggestionRow::Shown> shown(const QModelIndex &index) const;
    // How many times a row's texts were cleaned for the screen.
    int textsShown() const { return m_textsShown; }

    // Display: the row's text; edit: the title field's text.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    EditCallback m_onEdit;
    mutable int m_textsShown = 0;
};

} // namespace orvella

/*
 * Turns past briefings into list rows. setHistory() copies each briefing and stores its day label
 * and summary beside it, so data() only hands out stored text while the view paints.
 */
#include "app/ai/historylistmodel.h"

#include "app/ai/historytexts.h"
#include "app/ai/tunelistview.h"

using namespace Qt::StringLiterals;

namespace orvella {

void HistoryListModel::setHistory(const QList<Briefing> &history, const DayLabel &dayLabel)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(history.size());
    // The labels are fixed here, so wording that depends on the current day changes only with
    // another setHistory(). The callback must be set: calling an empty std::function throws.
    for (const Briefing &briefing : history)
        m_rows.append(Row {briefing, dayLabel(briefing.localDay), HistoryTexts::summary(briefing)});
    endResetModel();
}

const Briefing *HistoryListModel::briefingAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.row() >= m_rows.size())
        return nullptr;
    // Valid only until the next setHistory(), which clears the rows it points into.
    return &m_rows.at(index.row()).briefing;
}

int HistoryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant HistoryListModel::data(const QModelIndex &index, int role) const
{
    if (!briefingAt(index))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.day;
    case SummaryRole:
        return row.summary;
    case Qt::AccessibleTextRole:
        return row.day + u", "_s + row.summary;
    case TuneRoles::ShownTexts:
        return QStringList {row.day, row.summary};
    default:
        return {};
    }
}

} // namespace orvella

/*
 * Turns handled findings into list rows, with the line under each label worked out once in
 * setFindings(). findingAt() is the one place that checks an index, and data() relies on it before
 * it reads a row.
 */
#include "app/ai/handledlistmodel.h"

#include "app/ai/handledtexts.h"
#include "app/ai/tunelistview.h"
#include "kit/text/spokenjoin.h"

using namespace Qt::StringLiterals;

namespace orvella {

void HandledListModel::setFindings(const QList<HandledFinding> &findings,
                                   const std::optional<QString> &removing)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(findings.size());
    for (const HandledFinding &finding : findings)
        m_rows.append(Row {finding, HandledTexts::subtitle(finding)});
    // Changed inside the reset, so the view reads the rows and their fading together.
    m_removing = removing;
    endResetModel();
}

const HandledFinding *HandledListModel::findingAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.row() >= m_rows.size())
        return nullptr;
    // Points into m_rows, so it holds only until the next setFindings(); a caller that needs the
    // finding longer must copy it.
    return &m_rows.at(index.row()).finding;
}

int HandledListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant HandledListModel::data(const QModelIndex &index, int role) const
{
    const HandledFinding *finding = findingAt(index);
    if (!finding)
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return finding->label;
    case TuneRoles::Subtitle:
        return row.subtitle;
    case Qt::AccessibleTextRole:
        return joinSpoken(finding->label, row.subtitle);
    case Qt::ToolTipRole:
        return u"Let this finding come back"_s;
    case TuneRoles::ShownTexts:
        return QStringList {finding->label, row.subtitle};
    case TuneRoles::ButtonEnabled:
        // Not held back while a restore runs: another row may be restored meanwhile.
        return true;
    case TuneRoles::Dimmed:
        // An unset optional equals no id, so no row is faded when nothing is being restored.
        return m_removing == finding->id();
    default:
        return {};
    }
}

} // namespace orvella

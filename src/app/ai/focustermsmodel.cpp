/*
 * Keeps the terms and the saving flag last given to setTerms() and answers the view from them. An
 * unchanged call is dropped, a change of the flag alone is reported as a data change, and new
 * terms reset the model.
 */
#include "app/ai/focustermsmodel.h"

#include "app/ai/tunelistview.h"

using namespace Qt::StringLiterals;

namespace orvella {

void FocusTermsModel::setTerms(const QStringList &terms, bool saving)
{
    if (terms == m_terms && saving == m_saving)
        return;
    if (terms == m_terms) {
        // A reset would cost the view its current row and selection, so only the button role is
        // reported. An empty list has no first or last index to report.
        m_saving = saving;
        if (!m_terms.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_terms.size()) - 1), {TuneRoles::ButtonEnabled});
        return;
    }
    beginResetModel();
    m_terms = terms;
    m_saving = saving;
    endResetModel();
}

QString FocusTermsModel::termAt(const QModelIndex &index) const
{
    // An index from another model, or a row past the end, gives an empty string.
    if (!index.isValid() || index.model() != this || index.row() >= m_terms.size())
        return {};
    return m_terms.at(index.row());
}

int FocusTermsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_terms.size());
}

QVariant FocusTermsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this || index.row() >= m_terms.size())
        return {};
    const QString &term = m_terms.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return term;
    case Qt::ToolTipRole:
        return u"Remove \u201C"_s + term + u"\u201D"_s;
    case TuneRoles::ShownTexts:
        return QStringList {term};
    case TuneRoles::ButtonEnabled:
        return !m_saving;
    default:
        return {};
    }
}

} // namespace orvella

#include "app/ai/briefingcardmodel.h"

namespace orvella {

BriefingCardModel::BriefingCardModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void BriefingCardModel::setCards(QList<BriefingCard> cards)
{
    beginResetModel();
    m_cards = std::move(cards);
    endResetModel();
}

int BriefingCardModel::rowOf(const QString &target) const
{
    for (qsizetype row = 0; row < m_cards.size(); ++row) {
        if (m_cards.at(row).target == target)
            return int(row);
    }
    return -1;
}

int BriefingCardModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant BriefingCardModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cards.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_cards.at(index.row()).title;
    return {};
}

} // namespace orvella

#pragma once

#include "app/ai/briefingcard.h"

#include <QAbstractListModel>

namespace orvella {

// The cards of one section of the latest briefing. Its display text is the
// card's title, for assistive technology; the delegate reads the card.
class BriefingCardModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit BriefingCardModel(QObject *parent = nullptr);

    void setCards(QList<BriefingCard> cards);
    const QList<BriefingCard> &cards() const { return m_cards; }
    const BriefingCard &card(int row) const { return m_cards.at(row); }
    // The row of the card about `target`, or -1.
    int rowOf(const QString &target) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<BriefingCard> m_cards;
};

} // namespace orvella

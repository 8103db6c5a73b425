#include "app/ai/briefingcardmodel.h"

#include "app/ai/briefingcard.h"

#include "app/ai/tunelistview.h"
#include "app/editing/editingtexts.h"
#include "kit/text/spokenjoin.h"

#include <QStringList>

using namespace Qt::StringLiterals;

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
    const BriefingCard &card = m_cards.at(index.row());
    if (role == Qt::DisplayRole)
        return card.title;
    if (role == Qt::AccessibleTextRole) {
        // The painted card's lines, as it shows them, read as sentences: a
        // line that ends its own sentence gets no second full stop.
        // The stars are read as a task's row reads its priority.
        const QString stars = card.highPriority ? EditingTexts::priorityReading(Priority::High) : QString();
        QString spoken;
        for (const QString &text :
             {card.title, card.why, card.detail, card.source, card.due.value_or(QString()), stars}) {
            const QString line = text.trimmed();
            if (line.isEmpty())
                continue;
            if (!spoken.isEmpty())
                spoken += endsSentence(spoken) ? u" "_s : u". "_s;
            spoken += line;
        }
        // The tasks an open observation shows are read with it.
        if (const QString tasks = shownTasksReading(card); !tasks.isEmpty())
            spoken += (spoken.isEmpty() || endsSentence(spoken) ? u" "_s : u". "_s) + tasks;
        return spoken;
    }
    if (role == TuneRoles::ShownTexts) {
        // A record shows only its lines; the other cards' texts sit among their controls.
        if (card.form != BriefingCard::Form::Record)
            return {};
        QStringList lines {card.title};
        if (!card.why.isEmpty())
            lines.append(card.why);
        lines.append(card.detail);
        return lines;
    }
    return {};
}

} // namespace orvella

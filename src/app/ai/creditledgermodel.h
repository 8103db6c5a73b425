#pragma once

#include "api/creditrecords.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>

#include <optional>

namespace orvella {

// The credits panel's HISTORY as one flat list: each lot's header, and under
// an open lot what its runs are (loading, none, a failed read, or one row
// per run). A lot's rows together make up its card.
class CreditLedgerModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum class Kind { Lot, Loading, Empty, Failed, Run };

    enum Role {
        WarningRole = Qt::UserRole + 1, // bool: the detail or status line is a warning
    };

    struct Row
    {
        Kind kind;
        CreditLot lot; // the lot the row belongs to
        bool open = false; // a lot shown open
        bool endsCard = false; // the last row of its lot's card
        bool lastCard = false; // the card is the list's last
        std::optional<CreditRun> run {};
    };

    using QAbstractListModel::QAbstractListModel;

    void setLedger(const QList<CreditLot> &lots, const QSet<QString> &expanded,
                   const QHash<QString, QList<CreditRun>> &runs, const QSet<QString> &runsFailed);
    const Row *rowAt(const QModelIndex &index) const;
    // Some open lot is still waiting for its runs.
    bool isWaiting() const { return m_waiting; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<Row> m_rows;
    bool m_waiting = false;
};

} // namespace orvella

#pragma once

#include "api/briefingrecords.h"

#include <QAbstractListModel>
#include <QList>

#include <functional>

namespace orvella {

// The past briefings of the history page, in the service's order: each
// row's day label and counts, worked out once when the list is set.
class HistoryListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        SummaryRole = Qt::UserRole + 1, // "4 findings · 1 observation"
    };

    using DayLabel = std::function<QString(const QString &localDay)>;

    using QAbstractListModel::QAbstractListModel;

    void setHistory(const QList<Briefing> &history, const DayLabel &dayLabel);
    const Briefing *briefingAt(const QModelIndex &index) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Display: the day label.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct Row
    {
        Briefing briefing;
        QString day;
        QString summary;
    };
    QList<Row> m_rows;
};

} // namespace orvella

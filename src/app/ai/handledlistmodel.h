#pragma once

#include "api/briefingrecords.h"

#include <QAbstractListModel>
#include <QList>

#include <optional>

namespace orvella {

// The findings already handled, in the service's order: each one's label
// and the line under it, faded while its restore is under way.
class HandledListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setFindings(const QList<HandledFinding> &findings, const std::optional<QString> &removing);
    const HandledFinding *findingAt(const QModelIndex &index) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Display: the label; tool tip: its restore button's.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct Row
    {
        HandledFinding finding;
        QString subtitle;
    };
    QList<Row> m_rows;
    std::optional<QString> m_removing;
};

} // namespace orvella

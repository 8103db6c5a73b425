#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace orvella {

// The focus terms as the tune screen lists them, in the document's order,
// each with its remove button, which is off while a change is being saved.
class FocusTermsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setTerms(const QStringList &terms, bool saving);
    QString termAt(const QModelIndex &index) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Display: the term; tool tip: its remove button's.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QStringList m_terms;
    bool m_saving = false;
};

} // namespace orvella

#pragma once

// A list model whose rows are values with a key. Replacing the rows tells the
// views exactly which rows left, arrived or changed, so a row that stays keeps
// its editor, its focus and the view's selection and scroll position.

#include <QAbstractListModel>
#include <QList>
#include <QSet>

#include <type_traits>

namespace orvella {

// `Row` has `key()` (unique among the rows) and `operator==`.
template<typename Row>
class KeyedListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    const QList<Row> &rows() const { return m_rows; }
    const Row *rowAt(const QModelIndex &index) const
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return nullptr;
        return &m_rows.at(index.row());
    }

protected:
    void replaceRows(const QList<Row> &rows)
    {
        using Key = std::remove_cvref_t<decltype(rows.first().key())>;
        QSet<Key> wanted;
        for (const Row &row : rows)
            wanted.insert(row.key());
        for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
            if (!wanted.contains(m_rows.at(i).key())) {
                beginRemoveRows({}, int(i), int(i));
                m_rows.removeAt(i);
                endRemoveRows();
            }
        }
        // What stayed must keep its order; a reordering is rare enough to reset.
        qsizetype next = 0;
        for (const Row &row : m_rows) {
            while (next < rows.size() && rows.at(next).key() != row.key())
                ++next;
            if (next == rows.size()) {
                beginResetModel();
                m_rows = rows;
                endResetModel();
                return;
            }
            ++next;
        }
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (i < m_rows.size() && m_rows.at(i).key() == rows.at(i).key()) {
                if (!(m_rows.at(i) == rows.at(i))) {
                    m_rows[i] = rows.at(i);
                    Q_EMIT dataChanged(index(int(i)), index(int(i)));
                }
                continue;
            }
            beginInsertRows({}, int(i), int(i));
            m_rows.insert(i, rows.at(i));
            endInsertRows();
        }
    }

private:
    QList<Row> m_rows;
};

} // namespace orvella

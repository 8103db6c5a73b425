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
        // Rows come and go in runs, each told in one signal: an update of
        // thousands of lines arriving row by row had the view lay itself
        // out and move its kept indexes once per row.
        if (m_rows.isEmpty()) {
            if (rows.isEmpty())
                return;
            beginInsertRows({}, 0, int(rows.size() - 1));
            m_rows = rows;
            endInsertRows();
            return;
        }
        QSet<Key> wanted;
        wanted.reserve(rows.size());
        for (const Row &row : rows)
            wanted.insert(row.key());
        for (qsizetype last = m_rows.size() - 1; last >= 0;) {
            if (wanted.contains(m_rows.at(last).key())) {
                --last;
                continue;
            }
            qsizetype first = last;
            while (first > 0 && !wanted.contains(m_rows.at(first - 1).key()))
                --first;
            beginRemoveRows({}, int(first), int(last));
            m_rows.remove(first, last - first + 1);
            endRemoveRows();
            last = first - 1;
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
        for (qsizetype i = 0; i < rows.size();) {
            if (i < m_rows.size() && m_rows.at(i).key() == rows.at(i).key()) {
                if (!(m_rows.at(i) == rows.at(i))) {
                    m_rows[i] = rows.at(i);
                    Q_EMIT dataChanged(index(int(i)), index(int(i)));
                }
                ++i;
                continue;
            }
            // The new rows up to the next one that stayed.
            qsizetype end = i + 1;
            if (i < m_rows.size()) {
                while (end < rows.size() && rows.at(end).key() != m_rows.at(i).key())
                    ++end;
            } else {
                end = rows.size();
            }
            beginInsertRows({}, int(i), int(end - 1));
            QList<Row> joined;
            joined.reserve(m_rows.size() + (end - i));
            joined.append(m_rows.mid(0, i));
            joined.append(rows.mid(i, end - i));
            joined.append(m_rows.mid(i));
            m_rows = std::move(joined);
            endInsertRows();
            i = end;
        }
    }

private:
    QList<Row> m_rows;
};

} // namespace orvella

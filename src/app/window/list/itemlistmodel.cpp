#include "app/window/list/itemlistmodel.h"

#include "app/editing/editingtexts.h"
#include "kit/pills/labels.h"
#include "model/servicetext.h"

#include <QHash>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// Marks the longest run of old rows whose new positions rise: those rows can
// stay where they are while everything else is removed or inserted around them.
std::vector<bool> stayingRows(const std::vector<int> &newPositions)
{
    std::vector<int> tails; // index into newPositions of the smallest tail of each length
    std::vector<int> previous(newPositions.size(), -1);
    for (int i = 0; i < int(newPositions.size()); ++i) {
        const int value = newPositions[std::size_t(i)];
        if (value < 0)
            continue;
        const auto at = std::lower_bound(tails.begin(), tails.end(), value, [&](int tail, int v) {
            return newPositions[std::size_t(tail)] < v;
        });
        if (at != tails.begin())
            previous[std::size_t(i)] = *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<bool> staying(newPositions.size(), false);
    for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[std::size_t(i)])
        staying[std::size_t(i)] = true;
    return staying;
}

int countRuns(const std::vector<bool> &kept)
{
    int runs = 0;
    bool inRun = false;
    for (const bool k : kept) {
        if (!k && !inRun)
            ++runs;
        inRun = !k;
    }
    return runs;
}

// Rows of one key look the same. With the items known to be unchanged, the
// item is not compared: that is most of the cost of a comparison.
bool sameRow(const ListRow &a, const ListRow &b, ItemListModel::Items items)
{
    if (items == ItemListModel::Items::MayHaveChanged)
        return a == b;
    return a.kind == b.kind && a.key == b.key && a.title == b.title && a.lateCount == b.lateCount &&
        a.sectionRedundant == b.sectionRedundant && a.shaded == b.shaded && a.late == b.late &&
        a.item.has_value() == b.item.has_value();
}

// Every place keeps its kind of row, header or entry, and so its height.
bool sameShape(const QList<ListRow> &a, const QList<ListRow> &b, int first, int end)
{
    for (int i = first; i < end; ++i) {
        if (a.at(i).isHeader() != b.at(i).isHeader())
            return false;
    }
    return true;
}

// What a screen reader says for a row: the title and what the row draws
// around it (the check, the section, who, the channel, the due day and
// whether it is late, the priority and the flag).
QString spokenRow(const ListRow &row)
{
    const Item &item = *row.item;
    QStringList parts {ServiceText::shownLine(item.title), item.status == ItemStatus::Done ? u"done"_s : u"open"_s,
                       sectionLabel(item.section)};
    const QString source = item.source ? ServiceText::shownLine(*item.source).simplified() : QString();
    if (!source.isEmpty())
        parts << source;
    parts << channelLabel(item.channel);
    if (item.due)
        parts << u"due "_s + QLocale().toString(*item.due, QLocale::LongFormat);
    if (row.late)
        parts << u"late"_s;
    parts << EditingTexts::priorityName(item.priority) + u" priority"_s;
    if (item.flagged)
        parts << u"flagged"_s;
    return parts.join(u", "_s);
}

} // namespace

int ItemListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ItemListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ListRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // What the row shows: a view or a reader that lays it out never gets megabytes.
        return row.item ? ServiceText::shownLine(row.item->title) : row.title;
    case Qt::AccessibleTextRole:
        return row.item ? spokenRow(row) : row.title;
    case KeyRole:
        return row.key;
    case HeaderRole:
        return row.isHeader();
    default:
        return {};
    }
}

Qt::ItemFlags ItemListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return Qt::NoItemFlags;
    // Headers are labels: they take neither the selection nor the keyboard.
    if (m_rows.at(index.row()).isHeader())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

int ItemListModel::rowOf(const QString &key) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).key == key)
            return i;
    }
    return -1;
}

void ItemListModel::setRows(QList<ListRow> rows, Items items)
{
    if (m_rows.isEmpty() && rows.isEmpty())
        return;
    if (m_rows.isEmpty() || rows.isEmpty()) {
        if (!m_rows.isEmpty()) {
            beginRemoveRows({}, 0, int(m_rows.size()) - 1);
            m_rows.clear();
            endRemoveRows();
        }
        if (!rows.isEmpty()) {
            beginInsertRows({}, 0, int(rows.size()) - 1);
            m_rows = std::move(rows);
            endInsertRows();
        }
        return;
    }

    // Most changes touch a stretch of the list: the rows before and after it
    // keep their keys and places and need no lookup.
    const int oldSize = int(m_rows.size());
    const int newSize = int(rows.size());
    int head = 0;
    while (head < oldSize && head < newSize && m_rows.at(head).key == rows.at(head).key)
        ++head;
    int tail = 0;
    while (tail < oldSize - head && tail < newSize - head &&
           m_rows.at(oldSize - 1 - tail).key == rows.at(newSize - 1 - tail).key)
        ++tail;
    QHash<QString, int> positions;
    positions.reserve(newSize - head - tail);
    for (int i = head; i < newSize - tail; ++i)
        positions.insert(rows.at(i).key, i);
    std::vector<int> newPositions(std::size_t(oldSize), -1);
    for (int i = 0; i < oldSize; ++i) {
        if (i < head)
            newPositions[std::size_t(i)] = i;
        else if (i >= oldSize - tail)
            newPositions[std::size_t(i)] = i - oldSize + newSize;
        else
            newPositions[std::size_t(i)] = positions.value(m_rows.at(i).key, -1);
    }
    const std::vector<bool> staying = stayingRows(newPositions);
    std::vector<bool> present(newPositions.size());
    int movers = 0;
    for (std::size_t i = 0; i < newPositions.size(); ++i) {
        present[i] = newPositions[i] >= 0;
        movers += present[i] && !staying[i] ? 1 : 0;
    }
    std::vector<bool> arriving(std::size_t(rows.size()), true);
    for (std::size_t i = 0; i < newPositions.size(); ++i) {
        if (present[i])
            arriving[std::size_t(newPositions[i])] = false;
    }
    // The same rows in another order, each place keeping its height (a row
    // ticked off moves among the done items of its group): the rows between
    // the first and the last that moved are told as changed, so the view
    // repaints them without laying out every row again.
    if (movers > 0 && oldSize == newSize &&
        std::all_of(present.begin(), present.end(), [](bool p) { return p; }) &&
        sameShape(m_rows, rows, head, newSize - tail)) {
        reorder(std::move(rows), positions, head, newSize - tail, items);
        return;
    }
    std::vector<bool> settled(arriving.size());
    std::transform(arriving.begin(), arriving.end(), settled.begin(), [](bool a) { return !a; });
    if (countRuns(present) + countRuns(settled) + movers > maxRuns) {
        for (int i = 0; i < head; ++i)
            positions.insert(rows.at(i).key, i);
        for (int i = newSize - tail; i < newSize; ++i)
            positions.insert(rows.at(i).key, i);
        replaceLayout(std::move(rows), positions);
        return;
    }

    // Rows that went, removed from the bottom up so the positions above stay true.
    std::vector<bool> moving;
    moving.reserve(newPositions.size());
    for (std::size_t i = 0; i < newPositions.size(); ++i) {
        if (present[i])
            moving.push_back(!staying[i]);
    }
    for (int end = int(m_rows.size()) - 1; end >= 0;) {
        if (present[std::size_t(end)]) {
            --end;
            continue;
        }
        int first = end;
        while (first > 0 && !present[std::size_t(first - 1)])
            --first;
        beginRemoveRows({}, first, end);
        m_rows.remove(first, end - first + 1);
        endRemoveRows();
        end = first - 1;
    }
    // Rows that moved: first all to the end, then each into its place, so the
    // rows that keep their order never move.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (!moving[std::size_t(i)] || i == m_rows.size() - 1)
            continue;
        beginMoveRows({}, i, i, {}, int(m_rows.size()));
        m_rows.move(i, m_rows.size() - 1);
        endMoveRows();
    }
    int place = 0;
    for (int i = 0; i < rows.size(); ++i) {
        if (arriving[std::size_t(i)])
            continue;
        if (m_rows.at(place).key != rows.at(i).key) {
            int from = int(m_rows.size()) - 1;
            while (from > place && m_rows.at(from).key != rows.at(i).key)
                --from;
            beginMoveRows({}, from, from, {}, place);
            m_rows.move(from, place);
            endMoveRows();
        }
        ++place;
    }
    // The rows left are in the new order: insert the new ones around them.
    for (int first = 0; first < rows.size();) {
        if (!arriving[std::size_t(first)]) {
            ++first;
            continue;
        }
        int last = first;
        while (last + 1 < rows.size() && arriving[std::size_t(last + 1)])
            ++last;
        beginInsertRows({}, first, last);
        m_rows.insert(first, last - first + 1, ListRow {});
        std::copy(rows.begin() + first, rows.begin() + last + 1, m_rows.begin() + first);
        endInsertRows();
        first = last + 1;
    }
    std::vector<bool> changed(std::size_t(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        changed[std::size_t(i)] = !arriving[std::size_t(i)] && !sameRow(m_rows.at(i), rows.at(i), items);
    takeChangedRows(std::move(rows), changed);
}

void ItemListModel::reorder(QList<ListRow> rows, const QHash<QString, int> &positions, int first, int end,
                            Items items)
{
    // The rows the view holds on to (selection, current row, hover) follow their keys.
    const QModelIndexList held = persistentIndexList();
    QModelIndexList from;
    QModelIndexList to;
    for (const QModelIndex &index : held) {
        const int row = index.row();
        if (row < first || row >= end)
            continue;
        const int moved = positions.value(m_rows.at(row).key, row);
        if (moved != row) {
            from.append(index);
            to.append(createIndex(moved, 0));
        }
    }
    changePersistentIndexList(from, to);
    std::vector<bool> changed(std::size_t(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        changed[std::size_t(i)] =
            m_rows.at(i).key != rows.at(i).key || !sameRow(m_rows.at(i), rows.at(i), items);
    takeChangedRows(std::move(rows), changed);
}

void ItemListModel::takeChangedRows(QList<ListRow> rows, const std::vector<bool> &changed)
{
    std::vector<std::pair<int, int>> runs;
    for (int first = 0; first < int(changed.size());) {
        if (!changed[std::size_t(first)]) {
            ++first;
            continue;
        }
        int last = first;
        while (last + 1 < int(changed.size()) && changed[std::size_t(last + 1)])
            ++last;
        runs.emplace_back(first, last);
        first = last + 1;
    }
    m_rows = std::move(rows);
    for (const auto &[first, last] : runs)
        Q_EMIT dataChanged(index(first), index(last));
}

void ItemListModel::replaceLayout(QList<ListRow> rows, const QHash<QString, int> &positions)
{
    Q_EMIT layoutAboutToBeChanged();
    const QModelIndexList held = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(held.size());
    for (const QModelIndex &index : held) {
        const int to = positions.value(m_rows.at(index.row()).key, -1);
        moved.append(to < 0 ? QModelIndex() : createIndex(to, 0));
    }
    m_rows = std::move(rows);
    changePersistentIndexList(held, moved);
    Q_EMIT layoutChanged();
}

} // namespace orvella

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

// Rows of one key look the same. With the items known to be unchanged, the
// item is not compared: that is most of the cost of a comparison.
bool sameRow(const ListRow &a, const ListRow &b, ItemListModel::Items items)
{
    if (items == ItemListModel::Items::MayHaveChanged)
        return a == b;
    return a.kind == b.kind && a.hasKeyOf(b) && a.title == b.title && a.lateCount == b.lateCount &&
        a.sectionRedundant == b.sectionRedundant && a.shaded == b.shaded && a.late == b.late &&
        a.item.has_value() == b.item.has_value();
}

// What a screen reader says for a row: the title and what the row draws
// around it (the check, the section, who, the channel, the due day and
// whether it is late, the priority and the flag, its links, the agent's mark).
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
    parts << EditingTexts::priorityReading(item.priority);
    if (item.flagged)
        parts << u"flagged"_s;
    // The chip of the first link, the count of the others, and the agent's mark.
    if (!item.links.isEmpty()) {
        parts << u"link "_s + ServiceText::shownLine(item.links.first().label).simplified();
        if (const qsizetype more = item.links.size() - 1; more > 0)
            parts << QString::number(more) + (more == 1 ? u" more link"_s : u" more links"_s);
    }
    if (item.origin == Origin::Ai)
        parts << u"added by your AI agent"_s;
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
    case Qt::AccessibleTextRole: {
        if (!row.item)
            return row.title;
        const int header = row.key() == m_readWithGroup ? headerAbove(index.row()) : -1;
        return header < 0 ? spokenRow(row) : m_rows.at(header).title + u", "_s + spokenRow(row);
    }
    case KeyRole:
        return row.key();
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
        if (m_rows.at(i).key() == key)
            return i;
    }
    return -1;
}

int ItemListModel::headerAbove(int position) const
{
    for (int i = std::min(position, int(m_rows.size()) - 1); i >= 0; --i)
        if (m_rows.at(i).isHeader())
            return i;
    return -1;
}

void ItemListModel::setRows(QList<ListRow> rows, Items items)
{
    m_rowsTaken += rows.size();
    RowPlan plan = planRows(m_rows, rows);
    switch (plan.kind) {
    case RowPlan::Kind::Nothing:
        break;
    case RowPlan::Kind::Replace:
        replaceAll(std::move(rows));
        break;
    case RowPlan::Kind::Reorder:
        reorder(std::move(rows), plan.positions, plan.first, plan.end, items);
        break;
    case RowPlan::Kind::Relayout:
        replaceLayout(std::move(rows), plan.positions);
        break;
    case RowPlan::Kind::Steps:
        applySteps(std::move(rows), plan, items);
        break;
    }
    m_keysHashed += plan.positions.keysHashed();
}

void ItemListModel::changeItemRow(const ItemRowChange &change, const ItemList &items)
{
    // Rows of one list are told apart and measured by their items' places
    // in it: every row moves to the new list, which shares every item but
    // the changed one, so the changed item's row holds its new copy.
    for (ListRow &row : m_rows) {
        if (row.item)
            row.item.moveTo(items);
    }
    const int from = change.from;
    const bool shown = change.gap >= 0;
    if (change.place < 0 || (from < 0 && !shown))
        return;
    const auto goneAbove = [&](int at) {
        return (change.headerGone >= 0 && change.headerGone < at ? 1 : 0) + (from >= 0 && from < at ? 1 : 0);
    };
    // Where the header that comes, else the item's row, stands once the rows that go have gone.
    const int headerAt = shown ? change.gap - goneAbove(change.gap) : -1;
    const int to = shown ? headerAt + (change.headerComes ? 1 : 0) : -1;
    const bool moved = change.sameGroup && from != to;
    std::vector<int> changed;
    std::vector<int> arrived;
    if (moved) {
        // The same rows in another order, each keeping its height: told as
        // changed rows, which the view repaints without laying any out again,
        // while the rows it holds on to follow their keys.
        const int low = std::min(from, to);
        const int high = std::max(from, to);
        const QModelIndexList held = persistentIndexList();
        QModelIndexList was;
        QModelIndexList now;
        for (const QModelIndex &index : held) {
            const int row = index.row();
            if (row < low || row > high)
                continue;
            was.append(index);
            now.append(createIndex(row == from ? to : from < to ? row - 1 : row + 1, 0));
        }
        changePersistentIndexList(was, now);
        m_rows.move(from, to);
        for (int row = low; row <= high; ++row)
            changed.push_back(row);
    } else if (!change.sameGroup) {
        // Bottom up, so that the rows above each that goes keep their places.
        std::vector<int> gone;
        if (from >= 0 && !shown)
            gone.push_back(from);
        if (change.headerGone >= 0)
            gone.push_back(change.headerGone);
        std::sort(gone.begin(), gone.end(), std::greater<>());
        for (std::size_t i = 0; i < gone.size();) {
            std::size_t end = i + 1;
            while (end < gone.size() && gone[end] == gone[end - 1] - 1)
                ++end;
            const int first = gone[end - 1];
            beginRemoveRows({}, first, gone[i]);
            m_rows.remove(first, gone[i] - first + 1);
            endRemoveRows();
            i = end;
        }
        if (from >= 0 && shown) {
            const int at = from - (change.headerGone >= 0 && change.headerGone < from ? 1 : 0);
            if (at != headerAt) {
                beginMoveRows({}, at, at, {}, headerAt > at ? headerAt + 1 : headerAt);
                m_rows.move(at, headerAt);
                endMoveRows();
            }
        }
        QList<ListRow> coming;
        if (change.headerComes)
            coming.append(*change.headerComes);
        if (shown && from < 0)
            coming.append(change.row);
        if (!coming.isEmpty()) {
            const int last = headerAt + int(coming.size()) - 1;
            beginInsertRows({}, headerAt, last);
            m_rows.insert(headerAt, coming.size(), ListRow {});
            std::move(coming.begin(), coming.end(), m_rows.begin() + headerAt);
            endInsertRows();
            for (int row = headerAt; row <= last; ++row)
                arrived.push_back(row);
        }
    }
    if (shown) {
        m_rows[to] = change.row;
        changed.push_back(to);
        m_rowsTaken += change.headerComes ? 2 : 1;
    }
    if (!m_rows.isEmpty() && m_rows.constFirst().kind == ListRow::Kind::DueHeader &&
        m_rows.constFirst().lateCount != change.lateCount) {
        m_rows.first().lateCount = change.lateCount;
        changed.push_back(0);
    }
    int first = std::max(from, change.gap);
    int last = std::max({from, change.gap, change.headerGone, to});
    for (const int row : {from, change.gap, change.headerGone}) {
        if (row >= 0)
            first = std::min(first, row);
    }
    shadeFrom(first, last + 2, changed);
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    std::erase_if(changed, [&](int row) { return std::binary_search(arrived.begin(), arrived.end(), row); });
    tellChanged(changed);
    if (moved)
        Q_EMIT rowsReordered();
}

void ItemListModel::changeHeldRow(const HeldRowChange &change, const ItemList &before, const ItemList &after)
{
    // A held row whose item the list hides holds a copy of its own, which
    // no place of `after` stands for.
    for (ListRow &row : m_rows) {
        if (row.item.isFrom(before))
            row.item.moveTo(after);
    }
    if (change.row >= 0) {
        m_rows[change.row] = change.changed;
        ++m_rowsTaken;
        Q_EMIT dataChanged(index(change.row), index(change.row));
    }
    if (!m_rows.isEmpty() && m_rows.constFirst().kind == ListRow::Kind::DueHeader &&
        m_rows.constFirst().lateCount != change.lateCount) {
        m_rows.first().lateCount = change.lateCount;
        Q_EMIT dataChanged(index(0), index(0));
    }
}

void ItemListModel::shadeFrom(int first, int last, std::vector<int> &changed)
{
    const int size = int(m_rows.size());
    bool shaded = first > 0 && first <= size && !m_rows.at(first - 1).isHeader() && !m_rows.at(first - 1).shaded;
    for (int i = first; i < size; ++i) {
        const ListRow &row = m_rows.at(i);
        if (row.isHeader()) {
            if (i > last)
                return;
            shaded = false;
            continue;
        }
        if (row.shaded != shaded) {
            m_rows[i].shaded = shaded;
            changed.push_back(i);
        } else if (i > last) {
            return;
        }
        shaded = !shaded;
    }
}

void ItemListModel::tellChanged(const std::vector<int> &changed)
{
    for (std::size_t i = 0; i < changed.size();) {
        std::size_t end = i + 1;
        while (end < changed.size() && changed[end] == changed[end - 1] + 1)
            ++end;
        Q_EMIT dataChanged(index(changed[i]), index(changed[end - 1]));
        i = end;
    }
}

void ItemListModel::replaceAll(QList<ListRow> rows)
{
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
}

void ItemListModel::applySteps(QList<ListRow> rows, const RowPlan &plan, Items items)
{
    for (const RowPlan::Run &gone : plan.removals) {
        beginRemoveRows({}, gone.first, gone.last);
        m_rows.remove(gone.first, gone.last - gone.first + 1);
        endRemoveRows();
    }
    for (const RowPlan::Move &move : plan.moves) {
        // The view names the row a moved one goes before.
        beginMoveRows({}, move.from, move.from, {}, move.to > move.from ? move.to + 1 : move.to);
        m_rows.move(move.from, move.to);
        endMoveRows();
    }
    for (const RowPlan::Run &added : plan.insertions) {
        beginInsertRows({}, added.first, added.last);
        m_rows.insert(added.first, added.last - added.first + 1, ListRow {});
        std::copy(rows.begin() + added.first, rows.begin() + added.last + 1, m_rows.begin() + added.first);
        endInsertRows();
    }
    std::vector<bool> changed(std::size_t(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        changed[std::size_t(i)] = !plan.arriving[std::size_t(i)] && !sameRow(m_rows.at(i), rows.at(i), items);
    takeChangedRows(std::move(rows), changed);
}

void ItemListModel::reorder(QList<ListRow> rows, const RowPositions &positions, int first, int end,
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
        const int moved = positions.value(m_rows.at(row), row);
        if (moved != row) {
            from.append(index);
            to.append(createIndex(moved, 0));
        }
    }
    changePersistentIndexList(from, to);
    std::vector<bool> changed(std::size_t(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        changed[std::size_t(i)] =
            !m_rows.at(i).hasKeyOf(rows.at(i)) || !sameRow(m_rows.at(i), rows.at(i), items);
    takeChangedRows(std::move(rows), changed);
    Q_EMIT rowsReordered();
}

void ItemListModel::takeChangedRows(QList<ListRow> rows, const std::vector<bool> &changed)
{
    const std::vector<RowPlan::Run> runs = markedRuns(changed);
    m_rows = std::move(rows);
    for (const RowPlan::Run &run : runs)
        Q_EMIT dataChanged(index(run.first), index(run.last));
}

void ItemListModel::replaceLayout(QList<ListRow> rows, const RowPositions &positions)
{
    Q_EMIT layoutAboutToBeChanged();
    const QModelIndexList held = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(held.size());
    for (const QModelIndex &index : held) {
        const int to = positions.value(m_rows.at(index.row()), -1);
        moved.append(to < 0 ? QModelIndex() : createIndex(to, 0));
    }
    m_rows = std::move(rows);
    changePersistentIndexList(held, moved);
    Q_EMIT layoutChanged();
}

} // namespace orvella

#include "app/window/list/listrows.h"

#include "app/window/listsnapshot.h"
#include "kit/pills/labels.h"

#include <array>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

ListRow header(ListRow::Kind kind, QString key, QString title, int lateCount = 0)
{
    ListRow row;
    row.kind = kind;
    row.headerKey = std::move(key);
    row.title = std::move(title);
    row.lateCount = lateCount;
    return row;
}

void appendEntries(QList<ListRow> &rows, const ItemList &items, const QList<qsizetype> &places,
                   bool sectionRedundant, QDate today)
{
    bool shaded = false;
    for (const qsizetype at : places) {
        ListRow row;
        row.item = SharedItem(items, at);
        row.sectionRedundant = sectionRedundant;
        row.shaded = shaded;
        row.late = items.at(at).isOverdue(today);
        shaded = !shaded;
        rows.append(std::move(row));
    }
}

} // namespace

QList<ListRow> buildListRows(const ListFigures &figures)
{
    QList<ListRow> rows;
    rows.reserve(figures.visible.size() + 4);
    const ItemList &items = figures.items;
    if (figures.customised) {
        appendEntries(rows, items, figures.visible, figures.sectionFilter.has_value(), figures.today);
        return rows;
    }

    QList<qsizetype> due;
    std::array<QList<qsizetype>, 3> bySection;
    int late = 0;
    for (const qsizetype at : figures.visible) {
        const Item &item = items.at(at);
        if (item.isToday(figures.today)) {
            due.append(at);
            if (item.isOverdue(figures.today))
                ++late;
        } else {
            bySection[std::size_t(item.section)].append(at);
        }
    }
    if (!due.isEmpty()) {
        rows.append(header(ListRow::Kind::DueHeader, u"group:due"_s, u"Due Now"_s, late));
        appendEntries(rows, items, due, false, figures.today);
    }
    for (const Section section : {Section::Action, Section::Waiting, Section::Note}) {
        const auto &places = bySection[std::size_t(section)];
        if (places.isEmpty())
            continue;
        rows.append(
            header(ListRow::Kind::SectionHeader, u"group:"_s + rawValue(section), sectionPlural(section)));
        appendEntries(rows, items, places, true, figures.today);
    }
    return rows;
}

EmptyListState emptyListState(bool filtered, bool showAll)
{
    if (filtered)
        return {u"line.3.horizontal.decrease.circle"_s, u"Nothing matches"_s,
                u"No items match the filters you have on."_s, true};
    if (showAll)
        return {u"checkmark.circle"_s, u"Nothing here"_s, u"Add something in the row above."_s, false};
    return {u"checkmark.circle"_s, u"Nothing due now"_s, u"Switch to All to see the rest of your list."_s,
            false};
}

} // namespace orvella

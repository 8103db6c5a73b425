/*
 * Turns the visible items into the flat run of rows the list shows, and picks the text for an
 * empty list. A customised view keeps the items in their given order without headers; otherwise
 * they are split into a due group and one group per section, each item landing in just one. Both
 * ways end in appendEntries, which copies the items into the rows.
 */
#include "app/shell/list/listrows.h"

#include "app/shell/listsnapshot.h"
#include "kit/labels.h"

#include <array>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

ListRow header(ListRow::Kind kind, QString key, QString title, int lateCount = 0)
{
    ListRow row;
    row.kind = kind;
    row.key = std::move(key);
    row.title = std::move(title);
    row.lateCount = lateCount;
    return row;
}

// Shading starts afresh with each call, so the first row under a header is unshaded, the second
// shaded, and so on.
void appendEntries(QList<ListRow> &rows, const QList<const Item *> &items, bool sectionRedundant)
{
    bool shaded = false;
    for (const Item *item : items) {
        ListRow row;
        row.key = item->id();
        row.item = *item;
        row.sectionRedundant = sectionRedundant;
        row.shaded = shaded;
        shaded = !shaded;
        rows.append(std::move(row));
    }
}

} // namespace

QList<ListRow> buildListRows(const ListFigures &figures)
{
    QList<ListRow> rows;
    // Room for the items and at most four headers: the due one and three sections.
    rows.reserve(figures.visible.size() + 4);
    if (figures.customised) {
        QList<const Item *> all;
        all.reserve(figures.visible.size());
        for (const Item &item : figures.visible)
            all.append(&item);
        // Under a section filter all rows share one section, so they need not name it.
        appendEntries(rows, all, figures.sectionFilter.has_value());
        return rows;
    }

    QList<const Item *> due;
    std::array<QList<const Item *>, 3> bySection;
    int late = 0;
    for (const Item &item : figures.visible) {
        if (item.isToday(figures.today)) {
            due.append(&item);
            // Only items already in the due group are counted, so the header's number never
            // exceeds the rows under it.
            if (item.isOverdue(figures.today))
                ++late;
        } else {
            // The section's value serves as the index here, so it has to stay within 0 to 2.
            bySection[std::size_t(item.section)].append(&item);
        }
    }
    if (!due.isEmpty()) {
        rows.append(header(ListRow::Kind::DueHeader, u"group:due"_s, u"Due Now"_s, late));
        appendEntries(rows, due, false);
    }
    // An empty section gets no header: two due items, one Action and two Note items make eight
    // rows, three of them headers.
    for (const Section section : {Section::Action, Section::Waiting, Section::Note}) {
        const auto &items = bySection[std::size_t(section)];
        if (items.isEmpty())
            continue;
        rows.append(
            header(ListRow::Kind::SectionHeader, u"group:"_s + rawValue(section), sectionPlural(section)));
        appendEntries(rows, items, true);
    }
    return rows;
}

EmptyListState emptyListState(bool filtered, bool showAll)
{
    // Filters are asked about first, so a filtered list offers to clear them whatever showAll
    // says.
    if (filtered)
        return {u"line.3.horizontal.decrease.circle"_s, u"Nothing matches"_s,
                u"No items match the filters you have on."_s, true};
    if (showAll)
        return {u"checkmark.circle"_s, u"Nothing here"_s, u"Add something in the row above."_s, false};
    return {u"checkmark.circle"_s, u"Nothing due now"_s, u"Switch to All to see the rest of your list."_s,
            false};
}

} // namespace orvella

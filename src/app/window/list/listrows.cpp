/*
 * Turns the visible items of a list into the rows to show. buildListRows visits each visible item
 * once, puts it in a bucket, then writes the buckets out in group order, or as a single run
 * without headers when the view is customised. The group functions share one numbering, 0 for due
 * items and 1 to 3 for the sections, so a row or an item leads back to its group. That numbering
 * rests on the order of shownSections.
 */
#include "app/window/list/listrows.h"

#include "app/window/listsnapshot.h"
#include "kit/pills/labels.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// The row's item stays unset, which is what makes ListRow::key() fall back to headerKey.
ListRow header(ListRow::Kind kind, QString key, QString title, int lateCount = 0)
{
    ListRow row;
    row.kind = kind;
    row.headerKey = std::move(key);
    row.title = std::move(title);
    row.lateCount = lateCount;
    return row;
}

constexpr std::array<Section, 3> shownSections {Section::Action, Section::Waiting, Section::Note};

QString sectionGroupKey(Section section)
{
    return u"group:"_s + rawValue(section);
}

// An item to show and whether it is late, read in one visit: the items lie
// scattered over the heap, and each visit to ten thousand of them is most of
// the rows' cost.
struct Placed
{
    qsizetype at = 0;
    bool late = false;
};

// Looks a few items ahead, so that the next ones are on their way from memory.
constexpr qsizetype lookAhead = 8;

// Shading starts afresh with each call, so the first entry of a group is unshaded.
void appendEntries(QList<ListRow> &rows, const ItemList &items, const std::vector<Placed> &places,
                   bool sectionRedundant)
{
    bool shaded = false;
    for (const Placed &place : places) {
        ListRow row;
        row.item = SharedItem(items, place.at);
        row.sectionRedundant = sectionRedundant;
        row.shaded = shaded;
        row.late = place.late;
        shaded = !shaded;
        rows.append(std::move(row));
    }
}

} // namespace

QList<ListRow> buildListRows(const ListFigures &figures)
{
    QList<ListRow> rows;
    // Room for the most headers there can be: one for due items and three for sections.
    rows.reserve(figures.visible.size() + 4);
    const ItemList &items = figures.items;
    const QList<qsizetype> &visible = figures.visible;
    std::vector<Placed> due;
    std::array<std::vector<Placed>, shownSections.size()> bySection;
    std::vector<Placed> all;
    if (figures.customised)
        all.reserve(std::size_t(visible.size()));
    int late = 0;
    for (qsizetype i = 0; i < visible.size(); ++i) {
        if (i + lookAhead < visible.size())
            items.prefetch(visible.at(i + lookAhead));
        const qsizetype at = visible.at(i);
        const Item &item = items.at(at);
        const Placed placed {at, item.isOverdue(figures.today)};
        if (figures.customised) {
            all.push_back(placed);
        } else if (item.isToday(figures.today)) {
            // A due item goes here only, not under its section as well, and late items are counted
            // for this header alone.
            due.push_back(placed);
            late += placed.late ? 1 : 0;
        } else {
            // The section's numeric value is the index, so it must be 0, 1 or 2.
            bySection[std::size_t(item.section)].push_back(placed);
        }
    }
    if (figures.customised) {
        appendEntries(rows, items, all, figures.sectionFilter.has_value());
        return rows;
    }
    if (!due.empty()) {
        rows.append(listGroupHeader(0, late));
        appendEntries(rows, items, due, false);
    }
    for (std::size_t i = 0; i < shownSections.size(); ++i) {
        const auto &places = bySection[std::size_t(shownSections[i])];
        if (places.empty())
            continue;
        rows.append(listGroupHeader(1 + int(i), 0));
        appendEntries(rows, items, places, true);
    }
    return rows;
}

// Tests for due first, as buildListRows does, so both agree on the group. Waiting, at index 1,
// gives 2; a section not in shownSections gives 1 + 3 = 4, which is listGroupCount.
int listGroupOf(const Item &item, QDate today)
{
    if (item.isToday(today))
        return 0;
    return 1 + int(std::find(shownSections.begin(), shownSections.end(), item.section) - shownSections.begin());
}

int listGroupOf(const ListRow &row, QDate today)
{
    switch (row.kind) {
    case ListRow::Kind::DueHeader:
        return 0;
    case ListRow::Kind::SectionHeader:
        for (std::size_t i = 0; i < shownSections.size(); ++i) {
            if (row.headerKey == sectionGroupKey(shownSections[i]))
                return 1 + int(i);
        }
        return listGroupCount;
    case ListRow::Kind::Entry:
        break;
    }
    return listGroupOf(*row.item, today);
}

// The group must be 0 to 3, since it indexes shownSections after taking off 1; lateCount is used
// only for group 0.
ListRow listGroupHeader(int group, int lateCount)
{
    if (group == 0)
        return header(ListRow::Kind::DueHeader, u"group:due"_s, u"Due Now"_s, lateCount);
    const Section section = shownSections[std::size_t(group - 1)];
    return header(ListRow::Kind::SectionHeader, sectionGroupKey(section), sectionPlural(section));
}

EmptyListState emptyListState(bool filtered, bool showAll)
{
    // Filters are tested first, so their message wins even when showAll is set.
    if (filtered)
        return {u"line.3.horizontal.decrease.circle"_s, u"Nothing matches"_s,
                u"No items match the filters you have on."_s, true};
    if (showAll)
        return {u"checkmark.circle"_s, u"Nothing here"_s, u"Add something in the row above."_s, false};
    return {u"checkmark.circle"_s, u"Nothing due now"_s, u"Switch to All to see the rest of your list."_s,
            false};
}

} // namespace orvella

#pragma once

#include "model/document.h"
#include "model/itemlist.h"
#include "store/listqueries.h"
#include "store/namesortkeys.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>

#include <array>
#include <deque>
#include <optional>
#include <vector>

namespace orvella {

// The list queries of one store, with what they worked out kept for the
// next call: each keystroke in the search asks for the main list again, over
// thousands of items. The answers are those of ListQueries exactly. What is
// kept belongs to one state of the list: it is recognised by sharing the
// list's items (a change to the list leaves them apart), and dropped as soon
// as the list has moved on.
//
// - The order of every item, once per sort and state of the list: a search
//   or a filter picks from it instead of sorting again.
// - The last few answers, so that a search taken back is answered at once.
// - A search that only grows (a letter typed at its end or inside it) looks
//   only among the items the shorter one found.
// - The due counts, asked again on every change of the view.
// - An index of the items by id.
//
// A change of a few items (a tick, an edit) mends what was kept instead of
// dropping it: each changed item is taken out of the kept orders and answers
// and put back where it now belongs.
class ListQueryCache
{
public:
    // What the last call had to work through, for tests that hold the work to what a change needs.
    struct Work
    {
        // Items sorted, 0 when a kept order served.
        qsizetype sorted = 0;
        // Items looked at against the filters and the search, 0 when a kept answer served.
        qsizetype examined = 0;
    };

    QList<qsizetype> visiblePlaces(const Document &document, const ListView &view, QDate today);
    QHash<Section, int> sectionCounts(const Document &document, const ListView &view, QDate today);
    // Open items due today or earlier, and those due before today.
    int dueCount(const ItemList &items, QDate today);
    int overdueCount(const ItemList &items, QDate today);
    // The place of the first item with this id in `items`; nothing when there is none.
    std::optional<qsizetype> placeOf(const ItemList &items, const QString &id);

    // Kept across states of the list: a name's collation key outlives the list it was sorted in.
    NameSortKeys &names() { return m_names; }
    const Work &lastWork() const { return m_work; }
    // The work of every call so far.
    const Work &totalWork() const { return m_total; }

private:
    static constexpr size_t sectionCount = allCases<Section>().size();

    // Every item of one state of the list in one order.
    struct Order
    {
        ItemList items;
        bool grouped = true;
        SortField field = SortField::Due;
        bool ascending = true;
        // Orders by name follow the locale's collation.
        QLocale locale;
        std::vector<qsizetype> places;
    };

    // The answer to one view of one state of the list.
    struct Answer
    {
        ItemList items;
        // The view with the search trimmed and lowered, as it is compared.
        ListView view;
        bool hideDone = false;
        QDate today;
        // The items passing every filter but the section's, in order.
        QList<qsizetype> candidates;
        // Those of them in the chosen section (all of them without a section filter).
        QList<qsizetype> places;
        std::array<int, sectionCount> openPerSection {};
    };

    // The due and overdue counts of one state of the list on one day.
    struct DueCounts
    {
        ItemList items;
        QDate today;
        int due = 0;
        int overdue = 0;
    };

    const Answer &answer(const Document &document, const ListView &view, QDate today);
    const DueCounts &dueCounts(const ItemList &items, QDate today);
    const std::vector<qsizetype> &order(const ItemList &items, const ListView &view);
    // Mends what was kept for a state of the list a few items away from
    // `items`, and drops what belongs to any other state.
    void forgetOtherThan(const ItemList &items);
    // `kept` and the counts for `items`, whose items at the places `changed` differ from the kept ones.
    void mend(Answer &kept, const ItemList &items, const std::vector<qsizetype> &changed,
              const std::vector<qsizetype> &order) const;
    void mend(DueCounts &kept, const ItemList &items, const std::vector<qsizetype> &changed) const;

    NameSortKeys m_names;
    // Newest first; the grouped order and the flat one a search switches to.
    std::deque<Order> m_orders;
    // Newest first.
    std::deque<Answer> m_answers;
    std::optional<DueCounts> m_dueCounts;
    ItemList m_indexed;
    QHash<QString, qsizetype> m_index;
    Work m_work;
    Work m_total;
};

} // namespace orvella

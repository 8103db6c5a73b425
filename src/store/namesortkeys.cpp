/*
 * Turns names into integer ranks, so that names can be ordered by comparing ints instead of
 * collation keys. A pass runs beginPass(), then entry() for its names, then settle(); entry()
 * needs the collator that the first beginPass() creates.
 */
#include "store/namesortkeys.h"

#include <algorithm>

namespace orvella {

void NameSortKeys::beginPass(qsizetype count)
{
    const QLocale locale;
    if (!m_locale || *m_locale != locale) {
        m_entries.clear();
        m_locale = locale;
        m_collator.emplace(locale);
        m_collator->setCaseSensitivity(Qt::CaseInsensitive);
        m_collator->setNumericMode(true);
    }
    constexpr size_t slack = 256;
    // For 1000 items the keys are dropped above 2256 entries; the slack keeps short lists from
    // clearing over a few new names.
    if (m_entries.size() > 2 * size_t(count) + slack) {
        m_entries.clear();
        m_ranksStale = false;
    }
}

const NameSortKeys::Entry &NameSortKeys::entry(const QString &name)
{
    auto found = m_entries.find(name);
    if (found == m_entries.end()) {
        found = m_entries.emplace(name, Entry {m_collator->sortKey(name)}).first;
        m_ranksStale = true;
    }
    return found->second;
}

void NameSortKeys::settle()
{
    if (!m_ranksStale)
        return;
    std::vector<Entry *> order;
    order.reserve(m_entries.size());
    for (auto &[text, entry] : m_entries)
        order.push_back(&entry);
    std::sort(order.begin(), order.end(),
              [](const Entry *a, const Entry *b) { return a->key.compare(b->key) < 0; });
    int rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        // Sorted keys a, a, b get ranks 0, 0, 1.
        if (i > 0 && order[i - 1]->key.compare(order[i]->key) != 0)
            ++rank;
        order[i]->rank = rank;
    }
    m_ranksStale = false;
}

} // namespace orvella

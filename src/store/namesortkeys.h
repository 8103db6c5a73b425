#pragma once

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <QString>

#include <optional>
#include <unordered_map>
#include <vector>

namespace orvella {

// The order of the names the list is sorted by (titles, people), the one a
// file browser uses: case-insensitive, runs of digits by their value, in the
// current locale. Each text's collation key is worked out once and kept, with
// its place among all the texts kept, since the list is sorted again far more
// often than its titles change; a change of the default locale starts afresh.
class NameSortKeys
{
public:
    // A name's place in the order: equal names (by collation) share one.
    struct Entry
    {
        QCollatorSortKey key;
        int rank = 0;
    };

    // Call before the names of a list of `count` items are asked for; texts
    // that left the list are forgotten once they could outnumber the rest.
    void beginPass(qsizetype count);
    // Stays where it is until the next beginPass(); its rank is read after settle().
    const Entry &entry(const QString &name);
    // Brings the ranks up to date with the names added since the last call.
    void settle();

private:
    struct TextHash
    {
        size_t operator()(const QString &text) const noexcept { return qHash(text); }
    };

    std::optional<QLocale> m_locale;
    std::optional<QCollator> m_collator;
    // Node-based, so the entries handed out stay where they are while more are added.
    std::unordered_map<QString, Entry, TextHash> m_entries;
    bool m_ranksStale = false;
};

} // namespace orvella

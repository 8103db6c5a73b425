/*
 * Fills a list one item at a time through append(), which gives each item its own shared holder,
 * and compares and hashes whole lists by item value, so two lists built apart can still be equal.
 */
#include "model/itemlist.h"

#include "model/valuehash.h"

namespace orvella {

ItemList::ItemList(std::initializer_list<Item> items)
{
    m_refs.reserve(qsizetype(items.size()));
    for (const Item &item : items)
        append(item);
}

ItemList::ItemList(const QList<Item> &items)
{
    m_refs.reserve(items.size());
    for (const Item &item : items)
        append(item);
}

QList<Item> ItemList::toList() const
{
    return QList<Item>(begin(), end());
}

bool operator==(const ItemList &a, const ItemList &b)
{
    // The loop reads both lists at each i, so their sizes must match first.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // One shared item is equal without looking.
        if (a.m_refs.at(i).constData() != b.m_refs.at(i).constData() && a.at(i) != b.at(i))
            return false;
    }
    return true;
}

size_t qHash(const ItemList &items, size_t seed)
{
    seed = hashCombine(seed, items.size());
    for (const Item &item : items)
        seed = hashCombine(seed, item);
    return seed;
}

} // namespace orvella

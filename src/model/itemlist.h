#pragma once

// The items of a list. Copies of a list share its items, and a list that
// changes an item copies that one item first: the saved copy of the list and
// the list shown from it hold ten thousand items once, not twice, and a
// change copies one item and a list of references, not every item.

#include "model/item.h"

#include <QList>
#include <QSharedData>
#include <QSharedDataPointer>

#include <compare>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace orvella {

class ItemList
{
    struct Shared : QSharedData
    {
        explicit Shared(Item item_)
            : item(std::move(item_))
        {
        }
        Item item;
    };
    using Ref = QSharedDataPointer<Shared>;

public:
    // Iterators only read: an item is changed through operator[], which
    // copies it first when it is shared, so walking a list never copies one.
    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Item;
        using difference_type = qsizetype;
        using pointer = const Item *;
        using reference = const Item &;

        const_iterator() = default;
        explicit const_iterator(QList<Ref>::const_iterator at)
            : m_at(at)
        {
        }

        reference operator*() const { return (*m_at)->item; }
        pointer operator->() const { return &(*m_at)->item; }
        reference operator[](difference_type n) const { return m_at[n]->item; }

        const_iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const const_iterator was = *this;
            ++m_at;
            return was;
        }
        const_iterator &operator--()
        {
            --m_at;
            return *this;
        }
        const_iterator operator--(int)
        {
            const const_iterator was = *this;
            --m_at;
            return was;
        }
        const_iterator &operator+=(difference_type n)
        {
            m_at += n;
            return *this;
        }
        const_iterator &operator-=(difference_type n)
        {
            m_at -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) { return a.m_at - b.m_at; }
        friend bool operator==(const_iterator a, const_iterator b) { return a.m_at == b.m_at; }
        friend std::strong_ordering operator<=>(const_iterator a, const_iterator b)
        {
            return (a.m_at - b.m_at) <=> 0;
        }

    private:
        QList<Ref>::const_iterator m_at;
    };
    using iterator = const_iterator;
    using value_type = Item;
    using size_type = qsizetype;
    using difference_type = qsizetype;
    using const_reference = const Item &;
    using reference = const Item &;

    ItemList() = default;
    ItemList(std::initializer_list<Item> items);
    // A list of items made on their own, each then held here.
    ItemList(const QList<Item> &items);

    qsizetype size() const { return m_refs.size(); }
    qsizetype count() const { return m_refs.size(); }
    bool isEmpty() const { return m_refs.isEmpty(); }
    bool empty() const { return m_refs.isEmpty(); }

    const Item &at(qsizetype i) const { return m_refs.at(i)->item; }
    const Item &operator[](qsizetype i) const { return at(i); }
    // The item at `i` to change; copied first when another list shares it.
    Item &operator[](qsizetype i) { return m_refs[i]->item; }
    const Item &first() const { return at(0); }
    const Item &constFirst() const { return at(0); }
    const Item &last() const { return at(size() - 1); }
    const Item &constLast() const { return at(size() - 1); }

    // Asks for the item at `i` to be brought near while other work goes on:
    // each item lies on its own in the heap, so a walk that reads an item's
    // texts a few places ahead must first have the item itself.
    void prefetch(qsizetype i) const
    {
#if defined(__GNUC__)
        __builtin_prefetch(m_refs.at(i).constData());
#else
        Q_UNUSED(i);
#endif
    }

    const_iterator begin() const { return const_iterator(m_refs.cbegin()); }
    const_iterator end() const { return const_iterator(m_refs.cend()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_iterator constBegin() const { return begin(); }
    const_iterator constEnd() const { return end(); }

    void reserve(qsizetype size) { m_refs.reserve(size); }
    void clear() { m_refs.clear(); }
    void append(Item item) { m_refs.append(Ref(new Shared(std::move(item)))); }
    // Holds the item at `i` of `other`, shared with it.
    void appendShared(const ItemList &other, qsizetype i) { m_refs.append(other.m_refs.at(i)); }
    void removeAt(qsizetype i) { m_refs.removeAt(i); }
    void removeFirst() { m_refs.removeFirst(); }
    template<typename Predicate>
    qsizetype removeIf(Predicate predicate)
    {
        return m_refs.removeIf([&](const Ref &ref) { return predicate(std::as_const(ref)->item); });
    }

    QList<Item> toList() const;

    // Whether this is a copy of `other` that neither has changed since: a
    // change to either leaves them apart, as a copy's items are shared.
    bool isSharedWith(const ItemList &other) const { return m_refs.isSharedWith(other.m_refs); }
    // Whether the item at `i` is the one at `j` of `other`, shared, changed by neither.
    bool sharesItem(qsizetype i, const ItemList &other, qsizetype j) const
    {
        return m_refs.at(i) == other.m_refs.at(j);
    }

    friend bool operator==(const ItemList &a, const ItemList &b);

private:
    QList<Ref> m_refs;
};

size_t qHash(const ItemList &items, size_t seed);

} // namespace orvella

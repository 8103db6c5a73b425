#pragma once

// Hashing of plain values built from Qt types, optionals and lists, so that
// every value type of the model can hash exactly the fields it compares.

#include <QHashFunctions>
#include <QList>

#include <cstddef>
#include <optional>

namespace orvella {

template<typename T>
struct ValueHash
{
    size_t operator()(const T &value, size_t seed) const
    {
        using ::qHash;
        return qHash(value, seed);
    }
};

template<typename T>
size_t hashValue(const T &value, size_t seed = 0)
{
    return ValueHash<T> {}(value, seed);
}

// Folds one more value into a running hash.
template<typename T>
size_t hashCombine(size_t seed, const T &value)
{
    const size_t h = hashValue(value, 0);
    return seed ^ (h + size_t(0x9e3779b97f4a7c15ULL) + (seed << 6) + (seed >> 2));
}

template<typename... Ts>
size_t hashAll(size_t seed, const Ts &...values)
{
    ((seed = hashCombine(seed, values)), ...);
    return seed;
}

template<typename T>
struct ValueHash<std::optional<T>>
{
    size_t operator()(const std::optional<T> &value, size_t seed) const
    {
        // An absent value and a present one must not collide by construction.
        return value ? hashCombine(seed ^ 1U, *value) : hashCombine(seed, 0U);
    }
};

template<typename T>
struct ValueHash<QList<T>>
{
    size_t operator()(const QList<T> &values, size_t seed) const
    {
        seed = hashCombine(seed, values.size());
        for (const T &value : values)
            seed = hashCombine(seed, value);
        return seed;
    }
};

} // namespace orvella

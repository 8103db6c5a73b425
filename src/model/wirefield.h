#pragma once

// The table of a record of the service's JSON: its fields, each a key and the
// member that holds its value. One table drives reading, writing, equality and
// hashing (model/wirejson.h).

#include <concepts>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace orvella {

// How one value type travels (model/wirejson.h).
template<typename T>
struct WireCodec;

// The type a member holds once present: T for both T and std::optional<T>.
template<typename T>
struct WireValue
{
    using type = T;
};

template<typename T>
struct WireValue<std::optional<T>>
{
    using type = T;
};

// One key of a record's table. Codec reads (and writes) the present value; a
// field names a codec of its own only where the usual reading of its type does
// not apply, such as a timestamp with a reading rule of its own endpoint.
template<typename R, typename T, typename Codec = WireCodec<typename WireValue<T>::type>>
struct WireField
{
    std::string_view key;
    T R::*member;
};

template<typename R, typename T>
constexpr WireField<R, T> field(std::string_view key, T R::*member)
{
    return {key, member};
}

// field<SomeCodec>("key", &Record::member)
template<typename Codec, typename R, typename T>
constexpr WireField<R, T, Codec> field(std::string_view key, T R::*member)
{
    return {key, member};
}

template<typename R>
concept WireRecord = requires
{
    {
        R::wireName
        } -> std::convertible_to<std::string_view>;
    std::tuple_size<std::remove_cvref_t<decltype(R::fields)>>::value;
};

} // namespace orvella

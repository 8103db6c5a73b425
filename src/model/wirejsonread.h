#pragma once

// Records read straight from JSON bytes (model/jsonreader.h), under the same
// rules and with the same errors as decoding them from Qt's JSON document
// (model/wirejson.h): a record's keys may come in any order and a repeated key
// counts with its last value; the fault reported is the first in the table's
// order, and in a list the first in the list's order; and text that is not
// JSON fails as not JSON, whatever else is wrong with it. So a value is always
// read whole before its fault is told, and a record tells its fault only once
// its object has ended.

#include "model/decodingerror.h"
#include "model/jsonreader.h"
#include "model/wirefield.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace orvella::wirejson {

// Reads past the value at the reader, then fails: it is not of the type expected.
[[noreturn]] void refuseValue(JsonReader &in, const char *expected);
[[noreturn]] void throwTypeMismatch(const char *expected, JsonReader::Kind found);
DecodingError missingKeyError();
DecodingError nullValueError();
// The error of text the reader refused, in the words of Qt's parser.
[[noreturn]] void throwNotJson(QByteArrayView bytes);

template<typename Codec, typename T>
T readWith(JsonReader &in)
{
    if constexpr (requires { Codec::read(in); })
        return Codec::read(in);
    else
        return Codec::decode(in.readValue());
}

template<typename T>
T readValue(JsonReader &in)
{
    return readWith<WireCodec<T>, T>(in);
}

// The whole text as one value read by `read`, which may fail only once it has
// read its value whole; nothing but whitespace may follow it.
template<typename Read>
std::invoke_result_t<Read, JsonReader &> readDocument(QByteArrayView bytes, Read read,
                                                      JsonReader::LeadingMark mark = JsonReader::LeadingMark::Dropped)
{
    using T = std::invoke_result_t<Read, JsonReader &>;
    JsonReader in(bytes, mark);
    try {
        in.beginDocument();
        std::optional<T> value;
        std::optional<DecodingError> failure;
        try {
            value.emplace(read(in));
        } catch (const DecodingError &error) {
            failure = error;
        }
        in.endDocument();
        if (failure)
            throw *failure;
        return std::move(*value);
    } catch (const JsonReader::SyntaxError &) {
        throwNotJson(bytes);
    }
}

inline QString dotted(std::string_view key)
{
    return u'.' + QLatin1StringView(key.data(), qsizetype(key.size()));
}

template<typename R, std::size_t... I>
constexpr auto fieldKeys(std::index_sequence<I...>)
{
    return std::array<std::string_view, sizeof...(I)> {std::get<I>(R::fields).key...};
}

template<WireRecord R>
constexpr std::size_t fieldCount = std::tuple_size_v<std::remove_cvref_t<decltype(R::fields)>>;

// The place of `key` in R's table, or -1. Records this client wrote keep the
// table's order, so the place after the last key found is tried first.
template<WireRecord R>
int fieldIndex(const JsonReader::RawString &key, int expected)
{
    static constexpr auto keys = fieldKeys<R>(std::make_index_sequence<fieldCount<R>>());
    const auto matches = [&](std::string_view name) {
        return key.escaped ? key.equals(QByteArrayView(name.data(), qsizetype(name.size())))
                           : key.bytes == QByteArrayView(name.data(), qsizetype(name.size()));
    };
    if (expected < int(keys.size()) && matches(keys[expected]))
        return expected;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (int(i) != expected && matches(keys[i]))
            return int(i);
    }
    return -1;
}

template<WireRecord R, typename Visit>
void visitField(int index, Visit &&visit)
{
    std::apply(
        [&](const auto &...field) {
            int i = 0;
            (void)((i++ == index ? (visit(field), true) : false) || ...);
        },
        R::fields);
}

template<typename R, typename T, typename Codec>
void readMember(JsonReader &in, const WireField<R, T, Codec> &f, R &record)
{
    record.*f.member = readWith<Codec, T>(in);
}

template<typename R, typename T, typename Codec>
void readMember(JsonReader &in, const WireField<R, std::optional<T>, Codec> &f, R &record)
{
    record.*f.member = readWith<Codec, T>(in);
}

template<typename R, typename T, typename Codec>
constexpr bool isOptional(const WireField<R, T, Codec> &)
{
    return false;
}

template<typename R, typename T, typename Codec>
constexpr bool isOptional(const WireField<R, std::optional<T>, Codec> &)
{
    return true;
}

enum class FieldState : unsigned char { Absent, Null, Read, Failed };

// Fills in a required key that is missing; true when it did.
struct NoDefaults
{
    template<typename R>
    bool operator()(std::string_view, R &) const
    {
        return false;
    }
};

template<WireRecord R, typename Defaults = NoDefaults>
R readRecord(JsonReader &in, Defaults defaults = {})
{
    constexpr std::size_t count = fieldCount<R>;
    using Failures = std::array<std::optional<DecodingError>, count>;
    if (in.peek() != JsonReader::Kind::Object)
        refuseValue(in, "an object");

    R record {};
    std::array<FieldState, count> states {};
    std::unique_ptr<Failures> failures;
    int expected = 0;
    JsonReader::RawString key;
    for (bool more = in.beginObject(key); more; more = in.nextMember(key)) {
        const int index = fieldIndex<R>(key, expected);
        if (index < 0) {
            in.skipValue();
            continue;
        }
        expected = index + 1;
        if (in.peek() == JsonReader::Kind::Null) {
            in.readNull();
            states[index] = FieldState::Null;
            visitField<R>(index, [&](const auto &f) {
                if constexpr (isOptional(std::remove_cvref_t<decltype(f)> {}))
                    (record.*f.member).reset();
            });
            continue;
        }
        try {
            visitField<R>(index, [&](const auto &f) { readMember(in, f, record); });
            states[index] = FieldState::Read;
        } catch (const DecodingError &error) {
            states[index] = FieldState::Failed;
            if (!failures)
                failures = std::make_unique<Failures>();
            (*failures)[index] = error;
        }
    }

    std::size_t index = 0;
    const auto check = [&](const auto &f) {
        const FieldState state = states[index];
        if (state == FieldState::Failed)
            throw(*failures)[index]->within(dotted(f.key));
        if (!isOptional(f)) {
            if (state == FieldState::Null)
                throw nullValueError().within(dotted(f.key));
            if (state == FieldState::Absent && !defaults(f.key, record))
                throw missingKeyError().within(dotted(f.key));
        }
        ++index;
    };
    std::apply([&](const auto &...f) { (check(f), ...); }, R::fields);
    return record;
}

} // namespace orvella::wirejson

/*
 * Turns enumeration cases into JSON text and back by searching, case by case, the table that each
 * enumeration supplies through WireEnumTraits. Writing takes its text from wireText; reading goes
 * through decodeWireEnum, which tries fromRawValue and throws one of two DecodingErrors, for a
 * value that is not a string or for a text no case has. Hashing uses the same text. A value absent
 * from its table still compiles, but writes as empty text.
 */
#pragma once

// The generic machinery behind every closed vocabulary of the service's JSON:
// each case travels as one exact lower-case string, and nothing else reads as it.

#include "model/decodingerror.h"
#include "model/servicetext.h"

#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string_view>

namespace orvella {

template<typename E>
struct WireCase
{
    E value;
    std::string_view text;
};

// Specialised once per enumeration with `name` and `cases` (declared order).
template<typename E>
struct WireEnumTraits;

template<typename E>
concept WireEnum = std::is_enum_v<E> && requires
{
    {
        WireEnumTraits<E>::name
        } -> std::convertible_to<std::string_view>;
    std::size(WireEnumTraits<E>::cases);
};

template<WireEnum E>
constexpr auto allCases()
{
    constexpr auto &cases = WireEnumTraits<E>::cases;
    // Sized from the table, so a case added there shows up here too, in table order.
    std::array<E, std::size(cases)> values {};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = cases[i].value;
    return values;
}

template<WireEnum E>
constexpr std::string_view wireText(E value)
{
    for (const auto &c : WireEnumTraits<E>::cases) {
        if (c.value == value)
            return c.text;
    }
    // Reached only for a value the table does not list, such as an integer cast to E.
    return {};
}

template<WireEnum E>
QString rawValue(E value)
{
    const std::string_view text = wireText(value);
    // The size is passed along because a string_view need not end in a zero byte.
    return QLatin1StringView(text.data(), qsizetype(text.size())).toString();
}

// Exact match only: case-sensitive, no trimming, no alternative spellings.
template<WireEnum E>
std::optional<E> fromRawValue(QStringView text)
{
    for (const auto &c : WireEnumTraits<E>::cases) {
        if (text == QLatin1StringView(c.text.data(), qsizetype(c.text.size())))
            return c.value;
    }
    return std::nullopt;
}

template<WireEnum E>
QString wireEnumName()
{
    const std::string_view name = WireEnumTraits<E>::name;
    return QLatin1StringView(name.data(), qsizetype(name.size())).toString();
}

template<WireEnum E>
DecodingError wireEnumNotText()
{
    return DecodingError(DecodingError::Kind::TypeMismatch,
                         QStringLiteral("expected a string for %1").arg(wireEnumName<E>()));
}

template<WireEnum E>
DecodingError wireEnumUnknown(const QString &text)
{
    // Both markers are filled in one call, so a "%1" inside the received text is left as it came.
    return DecodingError(DecodingError::Kind::DataCorrupted,
                         QStringLiteral("cannot read %1 from \"%2\"").arg(wireEnumName<E>(), ServiceText::quoted(text)));
}

template<WireEnum E>
E decodeWireEnum(const QJsonValue &json)
{
    if (!json.isString())
        throw wireEnumNotText<E>();
    const QString text = json.toString();
    if (const auto value = fromRawValue<E>(text))
        return *value;
    // For Priority, "High" ends here because the table holds "high"; null has already failed above
    // as not a string.
    throw wireEnumUnknown<E>(text);
}

template<WireEnum E>
QJsonValue encodeWireEnum(E value)
{
    return QJsonValue(rawValue(value));
}

} // namespace orvella

namespace orvella {

// Agrees with equality: equal cases have equal texts.
template<WireEnum E>
size_t qHash(E value, size_t seed) noexcept
{
    const std::string_view text = wireText(value);
    // The view is not an enumeration, so this picks Qt's overload and does not call itself.
    return qHash(QLatin1StringView(text.data(), qsizetype(text.size())), seed);
}

} // namespace orvella

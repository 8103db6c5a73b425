/*
 * Converts one proposal line between JSON and WireDelta, a variant with a case per known kind and
 * Unknown for the rest. Reading, from a QJsonValue or from raw bytes, first learns the "kind",
 * then reads the whole object as the matching entry of KnownKinds. A kind that matches none keeps
 * only its text. A new case must therefore be added to KnownKinds too, or its lines are read as
 * Unknown.
 */
#include "model/wiredelta.h"

#include "model/valuehash.h"

#include <tuple>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// Every known kind, in the order a kind text is compared with them.
using KnownKinds =
    std::tuple<WireDelta::Add, WireDelta::Complete, WireDelta::Remove, WireDelta::Update, WireDelta::AddRule,
               WireDelta::UpdateRule, WireDelta::RemoveRule, WireDelta::PauseRule>;

// The tuple pointer only carries the list of kinds and is never dereferenced. The fold over ||
// stops at the first match, and nothing is returned only when no kind matches: a malformed line of
// a known kind throws instead.
template<typename... Kinds>
std::optional<WireDelta::Case> decodeKnown(const QString &kind, const QJsonValue &json,
                                           std::tuple<Kinds...> *)
{
    std::optional<WireDelta::Case> decoded;
    (void)((kind == wirejson::keyView(Kinds::wireKind)
                ? (decoded.emplace(WireCodec<Kinds>::decode(json)), true)
                : false) ||
           ...);
    return decoded;
}

// A line's "kind" alone, read with the errors of any required key.
struct KindOnly
{
    QString kind;

    // Carries the name of the full type so that a fault in "kind" is told as one of WireDelta.
    static constexpr std::string_view wireName = "WireDelta";
    static constexpr auto fields = std::tuple {field("kind", &KindOnly::kind)};
};

template<typename... Kinds>
std::optional<WireDelta::Case> readKnown(const QString &kind, QByteArrayView line, JsonReader::LeadingMark mark,
                                         std::tuple<Kinds...> *)
{
    std::optional<WireDelta::Case> read;
    // The null pointer argument exists only to let the lambda deduce which kind to read. Each call
    // starts a fresh reader at the first byte of the line, because the pass that found the kind
    // used up its own.
    const auto readAs = [&]<typename Kind>(Kind *) {
        JsonReader in(line, mark);
        in.beginDocument();
        read.emplace(wirejson::readRecord<Kind>(in));
    };
    (void)((kind == wirejson::keyView(Kinds::wireKind) ? (readAs(static_cast<Kinds *>(nullptr)), true) : false) ||
           ...);
    return read;
}

} // namespace

QString WireDelta::kindName() const
{
    return std::visit(
        [](const auto &c) -> QString {
            // Unknown has no wireKind constant, so this must be decided at compile time for the
            // other branch to build.
            if constexpr (std::is_same_v<std::decay_t<decltype(c)>, Unknown>)
                return c.kind;
            else
                return wirejson::latin1(std::decay_t<decltype(c)>::wireKind);
        },
        value);
}

std::optional<QString> WireDelta::reason() const
{
    return std::visit(
        [](const auto &c) -> std::optional<QString> {
            if constexpr (std::is_same_v<std::decay_t<decltype(c)>, Unknown>)
                return std::nullopt;
            else
                return c.reason;
        },
        value);
}

size_t qHash(const WireDelta::Unknown &unknown, size_t seed)
{
    return hashAll(seed, unknown.kind);
}

size_t qHash(const WireDelta &delta, size_t seed)
{
    // Mixing in the index first gives cases with equal fields different seeds, so an Add and a
    // Complete holding the same values do not hash alike by design.
    seed = hashCombine(seed, delta.value.index());
    return std::visit([seed](const auto &c) { return hashCombine(seed, c); }, delta.value);
}

WireDelta WireCodec<WireDelta>::decode(const QJsonValue &json)
{
    // Checked first because toObject() turns any other value into an empty object, which would be
    // reported as a missing "kind" rather than a wrong type.
    if (!json.isObject())
        wirejson::throwTypeMismatch("an object", json);
    const QString kind = wirejson::required<QString>(json.toObject(), "kind");
    if (std::optional<WireDelta::Case> known = decodeKnown(kind, json, static_cast<KnownKinds *>(nullptr)))
        return WireDelta {std::move(*known)};
    // Nothing else of an unknown kind is read, so nothing else can fail it.
    return WireDelta {WireDelta::Unknown {kind}};
}

WireDelta WireCodec<WireDelta>::read(JsonReader &in)
{
    if (in.peek() != JsonReader::Kind::Object)
        wirejson::refuseValue(in, "an object");
    // The kind decides how the rest reads, and it may come last: the line is
    // read once for it and once more as its kind.
    const QByteArrayView line = in.takeValueBytes();
    // Both passes run on readers of their own over the bytes taken, so the caller's reader is not
    // used to parse the line.
    JsonReader kindReader(line, in.leadingMark());
    kindReader.beginDocument();
    const QString kind = wirejson::readRecord<KindOnly>(kindReader).kind;
    if (std::optional<WireDelta::Case> known =
            readKnown(kind, line, in.leadingMark(), static_cast<KnownKinds *>(nullptr)))
        return WireDelta {std::move(*known)};
    return WireDelta {WireDelta::Unknown {kind}};
}

QJsonObject WireCodec<WireDelta>::encodeObject(const WireDelta &delta)
{
    QJsonObject object = std::visit(
        [](const auto &c) {
            using Kind = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<Kind, WireDelta::Unknown>)
                return QJsonObject();
            else
                return WireCodec<Kind>::encodeObject(c);
        },
        delta.value);
    // Added last for every case, since Unknown starts from an empty object: {"kind":"x","a":1} is
    // written back as {"kind":"x"}.
    object.insert(u"kind"_s, delta.kindName());
    return object;
}

} // namespace orvella

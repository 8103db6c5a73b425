#include "model/wirecompat.h"

namespace orvella::WireCompat {

namespace {

// Only a key that is missing is filled in: a null one still fails, as it
// would in the strict reading.
template<typename Document>
bool olderCopy(std::string_view key, Document &document)
{
    if (key == "settings") {
        document.settings = WireSettings {.hide_done = false};
        return true;
    }
    if (key == "focus") {
        document.focus = {};
        return true;
    }
    return false;
}

template<typename Document>
std::optional<Document> decode(const QByteArray &bytes)
{
    try {
        return wirejson::readDocument(
            bytes, [](JsonReader &in) { return wirejson::readRecord<Document>(in, olderCopy<Document>); });
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

} // namespace

std::optional<WireDocument> decodeDocument(const QByteArray &bytes)
{
    return decode<WireDocument>(bytes);
}

std::optional<WireBaseline> decodeBaseline(const QByteArray &bytes)
{
    return decode<WireBaseline>(bytes);
}

} // namespace orvella::WireCompat

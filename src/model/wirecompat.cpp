#include "model/wirecompat.h"

namespace orvella::WireCompat {

std::optional<WireDocument> decodeDocument(const QByteArray &bytes)
{
    // Only a key that is missing is filled in: a null one still fails, as it
    // would in the strict reading.
    const auto olderCopy = [](std::string_view key, WireDocument &document) {
        if (key == "settings") {
            document.settings = WireSettings {.hide_done = false};
            return true;
        }
        if (key == "focus") {
            document.focus = {};
            return true;
        }
        return false;
    };
    try {
        return wirejson::readDocument(
            bytes, [&](JsonReader &in) { return wirejson::readRecord<WireDocument>(in, olderCopy); });
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

} // namespace orvella::WireCompat

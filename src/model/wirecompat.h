#pragma once

#include "model/wirebaseline.h"
#include "model/wiredocument.h"

#include <QByteArray>

#include <optional>

// Reading a list document that was stored earlier, by an older version of the
// client too.
namespace orvella::WireCompat {

// The document the stored bytes hold, or nothing. Older stored copies lack
// "settings" and "focus": a missing one reads as {"hide_done": false} and as
// an empty list. A key that is present is never replaced, so a null or
// malformed one still fails.
std::optional<WireDocument> decodeDocument(const QByteArray &bytes);
// The same reading, but for the list it rebuilds: what it refuses and what
// it reads from the keys it keeps are those of decodeDocument.
std::optional<WireBaseline> decodeBaseline(const QByteArray &bytes);

} // namespace orvella::WireCompat

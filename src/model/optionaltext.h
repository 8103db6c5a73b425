#pragma once

#include <QString>

#include <optional>

namespace orvella {

// An optional text field's value from what was typed or pasted: an empty
// text is no text.
inline std::optional<QString> textOrNothing(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

} // namespace orvella

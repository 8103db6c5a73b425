#pragma once

#include "model/wireenums.h"

#include <QString>

#include <optional>

namespace orvella {

// The list's filters in words, always in the same order whatever order they
// were set in: "Showing flagged, waiting on, high priority, from email,
// matching “invoice”". Empty when nothing filters.
QString filterSummary(bool flagged, std::optional<Section> section, std::optional<Priority> priority,
                      std::optional<Channel> channel, const QString &search);

// The search text without the spaces and tabs at its ends.
QString trimmedSearch(const QString &search);

} // namespace orvella

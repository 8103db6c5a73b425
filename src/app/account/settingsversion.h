#pragma once

#include <QString>

#include <optional>

namespace orvella {

// The settings window's version row: "<version> (<build>)", then " · " and
// the source revision when one is known, even an empty one; "—" when the
// version or the build is missing.
QString versionLabel(const std::optional<QString> &shortVersion, const std::optional<QString> &build,
                     const std::optional<QString> &revision);

// The label of this build, from what the build was configured with; an empty
// value counts as missing.
QString buildVersionLabel();

} // namespace orvella

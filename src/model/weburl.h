#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace orvella {

// The URL a text holds when it is an http or https address (the scheme in any
// letter case); nothing for any other scheme, no scheme or no URL at all.
// Only such addresses ever become links.
std::optional<QUrl> webUrl(const QString &text);

} // namespace orvella

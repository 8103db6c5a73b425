#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace orvella {

// The URL a text holds when it is an http or https address (the scheme in any
// letter case); nothing for any other scheme, no scheme or no URL at all.
// Only such addresses ever become links.
std::optional<QUrl> webUrl(const QString &text);

// The fully encoded text of the URL webUrl reads from `text`, and nothing
// where it reads none. A list holds thousands of links and nearly all of them
// arrive in that form already: those are given back as the very text, shared,
// with no URL built.
std::optional<QString> webAddress(const QString &text);

} // namespace orvella

#pragma once

#include <QString>

#include <optional>

namespace orvella::TokenParsing {

// The bare access token in what the user pasted or the sign-in handed over:
// the token itself, an authorization header value ("Bearer …", any case) or a
// connection URL ending in the token. Nothing when the text holds no token:
// fewer than 32 characters, or a character other than a letter, a digit or "-".
std::optional<QString> extract(const QString &text);

} // namespace orvella::TokenParsing

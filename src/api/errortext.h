#pragma once

#include <QString>

#include <exception>

namespace orvella {

// The text the program shows for a failed call: the service client's own
// wording for its errors, the plain description for anything else.
QString errorText(const std::exception &error);

} // namespace orvella

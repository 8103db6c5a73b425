#pragma once

namespace orvella {

// Where a failure the store reports happened, so it can be told truly: the
// service could not be reached or refused, a reply did arrive but could not
// be read, or this computer (its files, its keyring) let the program down.
enum class ErrorOrigin {
    Service,
    Reply,
    ThisComputer,
};

} // namespace orvella

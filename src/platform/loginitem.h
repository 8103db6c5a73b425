#pragma once

#include <QString>

#include <optional>

namespace orvella {

// Whether the program starts when the user logs in.
class LoginItem
{
public:
    virtual ~LoginItem() = default;

    // Registers the program to start at login, or removes that; removing what
    // is not there succeeds. The reason when it failed, none when it worked.
    virtual std::optional<QString> setRegistered(bool registered) = 0;

    // True when a registration exists but starts the program from a place it
    // no longer is (it was moved or reinstalled elsewhere since).
    virtual bool isStale() const = 0;
};

} // namespace orvella

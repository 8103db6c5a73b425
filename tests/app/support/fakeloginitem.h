#pragma once

#include "platform/loginitem.h"

#include <QList>

namespace orvella::testsupport {

// Records every registration; fails with `failure` when the test sets one.
class FakeLoginItem final : public LoginItem
{
public:
    QList<bool> calls;
    std::optional<QString> failure;
    bool registered = false;

    std::optional<QString> setRegistered(bool on) override
    {
        calls.append(on);
        if (failure)
            return failure;
        registered = on;
        return std::nullopt;
    }
};

} // namespace orvella::testsupport

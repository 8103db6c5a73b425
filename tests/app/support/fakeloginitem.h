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
    // What isStale() answers.
    bool stale = false;

    std::optional<QString> setRegistered(bool on) override
    {
        calls.append(on);
        if (failure)
            return failure;
        registered = on;
        stale = false;
        return std::nullopt;
    }

    bool isStale() const override { return stale; }
};

} // namespace orvella::testsupport

#pragma once

#include "store/errororigin.h"

#include <QString>

#include <exception>
#include <optional>

namespace orvella {

// A failed call as the store's roads tell failures apart: a missing
// connection, a refusal with a status and body, or anything else with its text.
struct Failure
{
    bool unreachable = false;
    // Out of reach before any of the request left: the service cannot have
    // acted on it. Only ever with `unreachable`.
    bool reachedNothing = false;
    // The status of the service's refusal; nothing for every other failure.
    std::optional<int> status;
    QString body;
    // The refusal's "message", read from its whole body before any cut.
    std::optional<QString> message;
    // The text the user is shown for it.
    QString text;
    // Whether the service failed us or its reply arrived unreadable.
    ErrorOrigin origin = ErrorOrigin::Service;

    static Failure of(const std::exception &error);
    // True for a missing connection, false for a failure whose text is shown.
    static bool isUnreachable(const std::exception &error);
    static ErrorOrigin originOf(const std::exception &error);
    // The service's message in a refusal body: its JSON "message", else the body itself.
    static QString limitText(const QString &body);

    bool isRefusal(int refusalStatus) const { return status == refusalStatus; }
    // For a refusal with a status, the service's own words from its body; otherwise the text.
    QString serviceMessage() const;
};

} // namespace orvella

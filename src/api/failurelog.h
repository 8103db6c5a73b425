#pragma once

// Failures the program gets over leave a line in the log, under the category
// of the layer that got over them. Every category shows its warnings by
// default, so a failure on a user's machine reaches the session's journal;
// info and debug lines wait for QT_LOGGING_RULES ("orvella.*=true").
//
// A line tells what failed and why, never what was sent: the reason below
// keeps the kind of failure, the status and where a reply did not read, and
// drops bodies and quoted values, which may hold a token, a code or a secret.

#include <QLoggingCategory>
#include <QString>

#include <exception>

namespace orvella {

Q_DECLARE_LOGGING_CATEGORY(lcApi)

// Why `error` happened, in words safe to log.
QString loggedReason(const std::exception &error);
// The same for the exception being handled; for use in `catch (...)`.
QString loggedReason(std::exception_ptr error = std::current_exception());

} // namespace orvella

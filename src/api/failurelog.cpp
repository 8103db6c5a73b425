/*
 * Turns an exception into a short reason for the log, worded by its dynamic type. The
 * exception_ptr overload rethrows to recover that type and hands over to the reference overload,
 * which tries the known types in turn and ends with what(). Reader complaints and unknown texts
 * lose their quoted parts on the way.
 */
#include "api/failurelog.h"

#include "api/apierror.h"
#include "api/briefingrecords.h"
#include "api/peoplerecords.h"
#include "api/sharerecords.h"
#include "api/transporterror.h"
#include "model/decodingerror.h"

#include <QRegularExpression>

#include <typeinfo>

using namespace Qt::StringLiterals;

namespace orvella {

Q_LOGGING_CATEGORY(lcApi, "orvella.api", QtWarningMsg)

namespace {

// A reader's complaint names where it failed and may quote what it found.
QString withoutQuotedValues(QString text)
{
    // The closing quote is optional, so a value cut off before its end is still removed: key "a"
    // has 'b becomes key "…" has "…".
    static const QRegularExpression quoted(uR"("[^"]*"?|'[^']*'?)"_s);
    return text.replace(quoted, u"\"…\""_s);
}

QString apiReason(const APIError &error)
{
    switch (error.kind()) {
    case APIError::Kind::Server:
        // Only the status is given; the body stays out of the line.
        return u"the service answered %1"_s.arg(error.status());
    case APIError::Kind::Decoding:
        return u"the reply did not read: "_s + withoutQuotedValues(error.detail());
    case APIError::Kind::NotConfigured:
        return u"no token to send"_s;
    case APIError::Kind::Unauthorised:
        return u"the service answered 401"_s;
    }
    return u"the service refused"_s;
}

// A refusal's short reason is a fixed word of the service's ("nothing_to_do"),
// not something the user typed.
QString shortReason(const std::optional<QString> &reason)
{
    if (!reason)
        return {};
    static const QRegularExpression word(u"^[a-z_]{1,40}$"_s);
    // The pattern keeps free text out: "nothing_to_do" is logged in brackets, while "Nothing to
    // do" fails on its capital and spaces and adds nothing.
    return word.match(*reason).hasMatch() ? u" ("_s + *reason + u')' : QString();
}

} // namespace

QString loggedReason(const std::exception &error)
{
    if (const auto *api = dynamic_cast<const APIError *>(&error))
        return apiReason(*api);
    if (const auto *transport = dynamic_cast<const TransportError *>(&error))
        return u"no whole answer: "_s + transport->description();
    if (const auto *decoding = dynamic_cast<const DecodingError *>(&error))
        return u"did not read: "_s + withoutQuotedValues(decoding->description());
    if (const auto *people = dynamic_cast<const PeopleRefusal *>(&error))
        return u"the service refused"_s + shortReason(people->reason());
    if (const auto *briefing = dynamic_cast<const BriefingRefused *>(&error))
        return u"the service declined"_s + shortReason(briefing->reason());
    if (dynamic_cast<const ShareRefusal *>(&error))
        return u"the service refused"_s;
    return withoutQuotedValues(QString::fromUtf8(error.what()));
}

QString loggedReason(std::exception_ptr error)
{
    // Null when the default argument is used with no exception being handled; rethrowing a null
    // pointer is not allowed.
    if (!error)
        return u"no exception"_s;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        // Caught by reference, so the derived type survives for the casts in the other overload.
        return loggedReason(caught);
    } catch (...) {
        return u"an exception that is not a std::exception"_s;
    }
}

} // namespace orvella

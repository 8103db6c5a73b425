#include "store/failure.h"

#include "api/apierror.h"
#include "api/errortext.h"
#include "store/store.h"

namespace orvella {

Failure Failure::of(const std::exception &error)
{
    Failure failure;
    failure.unreachable = Store::isUnreachable(error);
    failure.text = errorText(error);
    if (const auto *api = dynamic_cast<const APIError *>(&error);
        api && api->kind() == APIError::Kind::Server) {
        failure.status = api->status();
        failure.body = api->body();
        failure.message = api->serviceMessage();
    }
    return failure;
}

QString Failure::serviceMessage() const
{
    if (!status)
        return text;
    return message ? *message : Store::limitText(body);
}

} // namespace orvella

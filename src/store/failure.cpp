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
    }
    return failure;
}

QString Failure::serviceMessage() const
{
    return status ? Store::limitText(body) : text;
}

} // namespace orvella

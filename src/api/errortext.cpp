/*
 * Picks the text by the error's dynamic type: three known types give their own description, and
 * any other exception gives its what() read as UTF-8.
 */
#include "api/errortext.h"

#include "api/apierror.h"
#include "api/transporterror.h"
#include "model/decodingerror.h"

namespace orvella {

QString errorText(const std::exception &error)
{
    if (const auto *api = dynamic_cast<const APIError *>(&error))
        return api->errorDescription();
    if (const auto *transport = dynamic_cast<const TransportError *>(&error))
        return transport->description();
    if (const auto *decoding = dynamic_cast<const DecodingError *>(&error))
        return decoding->description();
    return QString::fromUtf8(error.what());
}

} // namespace orvella

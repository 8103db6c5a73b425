#include "app/context/callbackrouter.h"

namespace orvella {

bool CallbackRouter::route(const QUrl &url)
{
    // QUrl keeps schemes in lower case, whatever the sender wrote.
    if (!url.isValid() || url.scheme() != scheme)
        return false;
    Q_EMIT callbackReceived(url);
    return true;
}

} // namespace orvella

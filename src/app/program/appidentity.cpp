#include "app/program/appidentity.h"

#ifndef ORVELLA_APP_ID
#error "ORVELLA_APP_ID must be set by the build"
#endif

namespace orvella {

QString applicationId()
{
    return QStringLiteral(ORVELLA_APP_ID);
}

} // namespace orvella

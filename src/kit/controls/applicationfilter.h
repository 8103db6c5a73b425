#pragma once

#include <QObject>
#include <QString>

namespace orvella {

// Installs an application-wide event filter of type Filter, made by `make`,
// unless one is installed already: each watcher is asked for by every window
// the program builds, and a second copy would act twice on every event.
template<typename Filter, typename Make>
void installApplicationFilterOnce(QObject *application, Make make)
{
    if (!application || application->findChild<Filter *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application->installEventFilter(make(application));
}

} // namespace orvella

/*
 * Takes the program's id from a build macro, stops compilation when it is undefined, and gives Qt
 * that id as the desktop file name.
 */
#include "app/program/appidentity.h"

#include <QGuiApplication>

#ifndef ORVELLA_APP_ID
#error "ORVELLA_APP_ID must be set by the build"
#endif

namespace orvella {

QString applicationId()
{
    return QStringLiteral(ORVELLA_APP_ID);
}

void nameApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Orvella"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvella"));
    QGuiApplication::setDesktopFileName(applicationId());
}

} // namespace orvella

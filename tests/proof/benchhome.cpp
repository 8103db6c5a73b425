/*
 * Sets up a bench run: a home folder filled with generated data, and an environment that points
 * the program at it. useOwnSessionBus changes this process's environment and windowedEnvironment
 * copies it, so the bus must be set first for the copy to carry its address.
 */
#include "benchhome.h"

#include "documentgenerator.h"
#include "store/offlinedisk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace orvella::bench {

bool prepareHome(const QString &home, int items)
{
    if (!QDir().mkpath(home))
        return false;
    const WireDocument document = generateDocument({.items = items});
    OfflineSnapshot snapshot;
    snapshot.wireDocument = encodeRecordBytes(document);
    snapshot.syncedVersion = 1;
    snapshot.syncedAt = QDateTime::currentDateTimeUtc();
    snapshot.queue = generateEdits(document, 20);
    // This must stay under the XDG_DATA_HOME that windowedEnvironment sets, which is `home`/data.
    OfflineDisk(home + u"/data/Orvella"_s).save(snapshot);
    QFile token(home + u"/token"_s);
    return token.open(QIODevice::WriteOnly) && token.write("bench-token") > 0;
}

QProcessEnvironment windowedEnvironment(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    // For a home of /tmp/b, DATA gives XDG_DATA_HOME=/tmp/b/data; insert replaces any value
    // inherited from the system.
    for (const char *folder : {"DATA", "CONFIG", "CACHE", "STATE"})
        environment.insert(u"XDG_%1_HOME"_s.arg(QLatin1StringView(folder)),
                           home + u"/"_s + QString::fromLatin1(folder).toLower());
    return environment;
}

bool useOwnSessionBus(testsupport::PrivateBus &bus)
{
    if (!bus.start())
        return false;
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    // The bus library would start a bus of its own on the display for a
    // process that finds none; with one set it never does.
    return true;
}

} // namespace orvella::bench

#include "testenvironment.h"

#include <QByteArray>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>

namespace orvella::testsupport {

void prepareEnvironment()
{
    // A wrapper that started a compositor of its own (run-under-weston.sh)
    // names its platform; the tests otherwise draw offscreen.
    const QByteArray platform = qgetenv("ORVELLA_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    qputenv("TZ", testTimeZone);
    tzset();
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LC_ALL", "C.UTF-8");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // One private home per process, removed when it exits.
    static QTemporaryDir home;
    const QString root = home.path();
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QString dir = root + u'/' + QString::fromLatin1(name);
        QDir().mkpath(dir);
        qputenv(name, dir.toUtf8());
    }
}

} // namespace orvella::testsupport

#include "app/program/launch.h"

#include "api/apiclient.h"
#include "api/keychain.h"
#include "api/networksession.h"
#include "app/program/appidentity.h"
#include "app/program/firstpaintreport.h"
#include "app/program/orvellaapp.h"
#include "app/program/unansweredlaunch.h"
#include "platform/clock.h"
#include "platform/freedesktopnotifier.h"
#include "platform/launchtoken.h"
#include "platform/linkopener.h"
#include "platform/portalappearance.h"
#include "platform/reachabilitymonitor.h"
#include "platform/singleinstance.h"
#include "platform/statusnotifiertrayhost.h"
#include "platform/systemsecretstore.h"
#include "platform/xdgautostart.h"

#include <QApplication>
#include <QDBusConnection>
#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QSettings>
#include <QStyleFactory>
#include <QSystemTrayIcon>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// The path the autostart entry starts: an AppImage runs from its image,
// not from the folder it unpacks to.
QString executablePath()
{
    return XdgAutostart::executableFor(QCoreApplication::applicationFilePath(), qEnvironmentVariable("APPIMAGE"),
                                       qEnvironmentVariable("APPDIR"));
}

} // namespace

int runOrvella(QApplication &app, LaunchRequest request)
{
    FirstPaintReport::installIfAsked(app);
    nameApplication();

    // Before anything else: a second process must not read or write the
    // snapshot the first one owns.
    SingleInstance instance(QDBusConnection::sessionBus(), request.busName);
    switch (instance.claim()) {
    case SingleInstance::Role::Secondary:
        if (!instance.forward(request.urls, launchActivationToken()))
            tellLaunchNotAnswered(!request.urls.isEmpty());
        return 0;
    case SingleInstance::Role::Alone:
        QTextStream(stderr) << "No session bus: a second Orvella cannot be told apart from this one.\n";
        break;
    case SingleInstance::Role::Primary:
        break;
    }

    // Read before our style and palette replace the desktop's, which is the
    // fallback when the desktop states no preference.
    PortalAppearance desktopAppearance(QDBusConnection::sessionBus());
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));

    // Made by the first request, after the first frame.
    std::unique_ptr<QNetworkAccessManager> network;
    NetworkSession session([&network] {
        network = std::make_unique<QNetworkAccessManager>();
        // A redirect never carries the token to another origin.
        network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        return network.get();
    });
    // At quit, once the program's objects below are gone and before the
    // manager is: requests still under way end, and their coroutines with them.
    const auto endRequests = qScopeGuard([&network] {
        if (network)
            endRequestsInFlight(*network);
    });
    SystemSecretStore systemSecrets;
    SecretStore &secrets = request.secretsOverride ? *request.secretsOverride : systemSecrets;
    QSettings settings;
    XdgAutostart autostart(applicationId(), executablePath());
    SystemClock clock;
    DesktopLinkOpener links;

    // XEmbed trays are asked about only where they exist, and only when no
    // StatusNotifier host answers at launch.
    StatusNotifierTrayHost trayHost(QDBusConnection::sessionBus(), [] {
        return QGuiApplication::platformName() == u"xcb"_s && QSystemTrayIcon::isSystemTrayAvailable();
    });

    OrvellaApp orvella(PlatformServices {
        .session = session,
        .secrets = secrets,
        .keyringService = Keychain::defaultService(),
        .baseURL = request.serviceOverride.value_or(APIClient::defaultBaseURL()),
        .settings = settings,
        .loginItem = autostart,
        .desktopAppearance = desktopAppearance,
        .clock = clock,
        .links = links,
        .dataDirectory = std::nullopt,
        .makeConnectivityMonitor = [] { return std::make_unique<ReachabilityMonitor>(); },
        .trayHost = trayHost,
        .quit = [] { QCoreApplication::quit(); },
        .canLeaveTaskbar = QGuiApplication::platformName() == u"xcb"_s,
        .timeZone = {},
        .makeNotifier =
            [] {
                return std::make_unique<FreedesktopNotifier>(QDBusConnection::sessionBus(), u"Orvella"_s,
                                                             applicationId());
            },
    });
    QObject::connect(&instance, &SingleInstance::activateRequested, &orvella, &OrvellaApp::activate);
    QObject::connect(&instance, &SingleInstance::openRequested, &orvella, &OrvellaApp::open);
    orvella.open(request.urls);
    orvella.start();
    return app.exec();
}

} // namespace orvella

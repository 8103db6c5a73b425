// The whole program against the stand-in service on this machine, with a
// token of the stand-in's own kept in memory in place of the desktop keyring:
//
//     orvella-demo --service http://127.0.0.1:8765 --token-file <file> [--open-ai] [orvella:…]
//
// scripts/run-demo starts both; the real keyring and service are never used.
// With --open-ai (for the idle benchmark) it opens the AI pane on the review
// of the pending update as a click on the toolbar would, and prints
// "ai_pane_open" once the review's glow is on screen. With --probe it
// answers a benchmark's questions about the window (windowprobe.h).

#include "api/keychain.h"
#include "app/program/appidentity.h"
#include "app/program/launch.h"
#include "fakesecretstore.h"
#include "windowprobe.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QHostAddress>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The demo's token goes to the stand-in only: plain http, this machine.
bool isLoopbackService(const QUrl &url)
{
    if (!url.isValid() || url.scheme() != u"http"_s || !url.path().isEmpty())
        return false;
    const QHostAddress host(url.host());
    return url.host() == u"localhost"_s || host.isLoopback();
}

// Clicks the main window's AI button until the review and its glow show:
// the update arrives with the first refresh, a moment after the window.
void openAIPaneOnceReviewable(QObject *parent)
{
    auto *poll = new QTimer(parent);
    poll->setInterval(200);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() != u"main"_s || !window->isVisible())
                continue;
            const QList<QWidget *> widgets = window->findChildren<QWidget *>();
            const bool glowing = std::any_of(widgets.cbegin(), widgets.cend(), [](const QWidget *widget) {
                return widget->isVisible()
                    && qstrcmp(widget->metaObject()->className(), "orvella::AIEdgeGlow") == 0;
            });
            if (glowing) {
                std::printf("ai_pane_open\n");
                std::fflush(stdout);
                poll->stop();
                poll->deleteLater();
                return;
            }
            if (auto *button = window->findChild<QToolButton *>(u"aiAssistant"_s))
                button->click();
        }
    });
    poll->start();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Orvella against the stand-in service."_s);
    parser.addHelpOption();
    const QCommandLineOption serviceOption(u"service"_s, u"The stand-in's origin on this machine."_s,
                                           u"url"_s);
    const QCommandLineOption tokenOption(u"token-file"_s, u"A file holding the stand-in's token."_s,
                                         u"path"_s);
    parser.addOption(serviceOption);
    parser.addOption(tokenOption);
    const QCommandLineOption openAIOption(u"open-ai"_s, u"Open the AI pane on the pending update."_s);
    parser.addOption(openAIOption);
    const QCommandLineOption probeOption(u"probe"_s, u"Answer \"probe\" lines on standard input."_s);
    parser.addOption(probeOption);
    parser.addPositionalArgument(u"url"_s, u"An orvella: link to open."_s, u"[url]"_s);
    parser.process(app);

    orvella::LaunchRequest request;
    // A bus name of its own: the demo never hands over to, or takes requests
    // meant for, an installed Orvella.
    request.busName = orvella::applicationId() + u".Demo"_s;
    for (const QString &argument : parser.positionalArguments())
        request.urls.append(QUrl(argument, QUrl::StrictMode));

    const QUrl service(parser.value(serviceOption), QUrl::StrictMode);
    if (!isLoopbackService(service)) {
        QTextStream(stderr) << "orvella-demo: --service needs http://127.0.0.1:<port>\n";
        return 2;
    }
    QFile tokenFile(parser.value(tokenOption));
    if (!tokenFile.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "orvella-demo: cannot read the --token-file\n";
        return 2;
    }
    auto secrets = std::make_shared<orvella::testsupport::FakeSecretStore>();
    secrets->put(orvella::Keychain::defaultService(), orvella::Keychain::account,
                 tokenFile.readAll().trimmed());
    request.serviceOverride = service;
    request.secretsOverride = secrets;
    if (parser.isSet(openAIOption))
        openAIPaneOnceReviewable(&app);
    if (parser.isSet(probeOption))
        new orvella::WindowProbe(&app);
    return orvella::runOrvella(app, std::move(request));
}

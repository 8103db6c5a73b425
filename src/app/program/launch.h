#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QApplication;

namespace orvella {

class SecretStore;

// One start of the program, as the command line asked for it.
struct LaunchRequest
{
    // Links to open, such as the browser's sign-in callback.
    QList<QUrl> urls;
    // The name on the session bus that keeps the program to one process.
    QString busName;
    // The local demo only: its stand-in service and its own token store in
    // place of the build's origin and the desktop keyring.
    std::optional<QUrl> serviceOverride;
    std::shared_ptr<SecretStore> secretsOverride;
};

// Runs the program until it quits and returns its exit code. A launch that
// finds the program already running hands its request over and returns 0.
int runOrvella(QApplication &app, LaunchRequest request);

} // namespace orvella

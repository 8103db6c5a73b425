#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvella::testsupport {

// What the stand-in service knows of the account beyond its list and its
// tokens: usage counters, the welcome mark, deletion, the devices
// registered for notifications and the month's Smart Add allowance.
struct StandInAccount
{
    // Usage; the open-item count is the list's own.
    std::optional<qint64> taskCap = 100;
    qint64 mcpUsedToday = 0;
    qint64 mcpCap = 200;
    std::optional<QString> email = QStringLiteral("sam@example.org");
    std::optional<QString> name = QStringLiteral("Sam Rivera");

    bool onboarded = false;

    // Deletion asks for an Apple authorisation code (428) until one, or
    // "force", comes with the request.
    bool appleAuthRequired = false;
    bool deleted = false;

    // Registered devices by their device token, each with its last body.
    QHash<QString, QJsonObject> pushRegistrations;

    // Smart Add.
    bool smartInsertConfigured = true;
    qint64 smartInsertUsed = 0;
    qint64 smartInsertCap = 30;
};

} // namespace orvella::testsupport

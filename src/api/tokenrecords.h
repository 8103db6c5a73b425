#pragma once

// The account's access tokens as the connections pane lists, creates and
// revokes them, and the sample prompts shown beside them.

#include "model/sampleprompts.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvella {

// One token of the account. A token whose kind is exactly "mcp" is an AI
// (MCP) connection; every other kind is a signed-in device.
struct TokenInfo
{
    QString hash; // the handle for revoking it; also its identity
    std::optional<QString> name;
    QString createdAt; // the service's text, not read as a time here
    std::optional<QString> lastUsedAt; // none: never used
    bool current = false; // the token the listing was asked with
    QString kind; // "device" when the service named none

    const QString &id() const { return hash; }
    bool isDevice() const { return kind != u"mcp"; }

    friend bool operator==(const TokenInfo &, const TokenInfo &) = default;
};

// The listing, split by sort, each in the service's order, with the most
// tokens of each sort the account may hold.
struct Connections
{
    QList<TokenInfo> tokens; // AI connections
    QList<TokenInfo> devices; // signed-in devices
    qint64 deviceMax = 0;
    qint64 mcpMax = 0;

    friend bool operator==(const Connections &, const Connections &) = default;
};

// A new AI connection. Its token text arrives this once and never again.
struct CreatedToken
{
    QString token;
    QString hash; // its identity
    QString name;

    friend bool operator==(const CreatedToken &, const CreatedToken &) = default;
};

// A sample prompt as the service sends it; the built-in ones are the same records.
using RemotePrompt = SamplePrompt;

} // namespace orvella

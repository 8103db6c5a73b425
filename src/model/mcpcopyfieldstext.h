#pragma once

// The panel that shows a new connection's access token once, in the three
// forms an MCP client may ask for: its texts and the three rows' values.

#include <QList>
#include <QString>

namespace orvella::McpCopyFieldsText {

// One form of the token: what it is, when to use it, the text to copy.
struct Row
{
    QString label;
    QString hint;
    QString value;

    friend bool operator==(const Row &, const Row &) = default;
};

const QString &warning();
const QString &note();
const QString &footer();

// The connection URL with the token, the URL alone, and the token alone, in
// that order. `baseUrl` is the service's origin; the token goes in verbatim.
QList<Row> rows(const QString &baseUrl, const QString &token);

} // namespace orvella::McpCopyFieldsText

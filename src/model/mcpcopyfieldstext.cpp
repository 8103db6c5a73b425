#include "model/mcpcopyfieldstext.h"

using namespace Qt::StringLiterals;

namespace orvella::McpCopyFieldsText {

const QString &warning()
{
    // clang-format off
    static const QString text = u"Copy one of these now — this is the only time you'll see it."_s;
    // clang-format on
    return text;
}

const QString &note()
{
    // clang-format off
    static const QString text = u"We store only a fingerprint, so it can't be shown again. Treat it like a password. Lost it? Revoke this connection and create another."_s;
    // clang-format on
    return text;
}

const QString &footer()
{
    // clang-format off
    static const QString text = u"All three carry the same secret. Prefer the separate token where a client offers the choice — a URL ends up in logs, a header does not."_s;
    // clang-format on
    return text;
}

QList<Row> rows(const QString &baseUrl, const QString &token)
{
    // Exactly one "/" between the origin and the path, even if the origin ends in one.
    QString origin = baseUrl;
    while (origin.endsWith(u'/'))
        origin.chop(1);
    const QString endpoint = origin + u"/mcp"_s;
    // clang-format off
    return {
        {u"Connection URL (MCP)"_s, u"easiest — give your AI agent this"_s, endpoint + u'/' + token},
        {u"Connection URL without the token (MCP)"_s, u"use with the token below"_s, endpoint},
        {u"Token"_s, u"for any client with a token field"_s, token},
    };
    // clang-format on
}

} // namespace orvella::McpCopyFieldsText

#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace orvella::testsupport {

// The access tokens the stand-in service has handed out, and the one-time
// codes a web sign-in ends with. Tokens are 36 letters, digits and "-";
// the service keeps each with the hash it is listed and revoked by.
class StandInTokens
{
public:
    struct Entry
    {
        QString token;
        QString hash;
        std::optional<QString> name;
        QString kind; // "device" or "mcp"
        QString createdAt;
        std::optional<QString> lastUsedAt;
    };

    // The token every new stand-in accepts, listed as a signed-in device.
    explicit StandInTokens(QString primaryToken);

    const QString &primary() const { return m_primary; }
    // Replaces the primary token; a revoked one is accepted again.
    void setPrimary(const QString &token);

    // A new token of `kind`; its text, as the service shows it once.
    QString issue(const QString &kind, std::optional<QString> name, const QString &now);
    bool accepts(const QString &token) const;
    // Notes a use of the token; nothing for an unknown one.
    void markUsed(const QString &token, const QString &now);
    // Whether a token with that hash was there to revoke.
    bool revoke(const QString &hash);
    void revokeAll() { m_entries.clear(); }
    const QList<Entry> &entries() const { return m_entries; }

    static QString hashOf(const QString &token);

    // Sign-in codes: each can be exchanged for a token once.
    QString newSignInCode();
    bool redeemSignInCode(const QString &code);

    // The listing's limits: "max", and "caps" when set.
    qint64 max = 10;
    std::optional<std::pair<qint64, qint64>> caps = std::pair<qint64, qint64>(5, 3); // device, mcp

    // The prompts "api/prompts" serves.
    QJsonArray prompts;

private:
    QString m_primary;
    QList<Entry> m_entries;
    QSet<QString> m_signInCodes;
};

} // namespace orvella::testsupport

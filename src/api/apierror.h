#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace orvella {

// How the service (or a reply from it) refused a request. Callers that care
// about the cause look at the kind, and for a server refusal at its status
// and body; everyone else shows the description.
class APIError : public std::exception
{
public:
    enum class Kind {
        Server,
        Decoding,
        NotConfigured,
        Unauthorised,
    };

    // A status outside 200-299 other than 401, or a reply without a status (0).
    // `message` is the refusal's own words, when its whole body named them.
    static APIError server(int status, QString body, std::optional<QString> message = std::nullopt);
    // A successful reply whose body is not what the call expects.
    static APIError decoding(QString detail);
    // No token, or an empty one; nothing was sent.
    static APIError notConfigured();
    // The service answered 401.
    static APIError unauthorised();

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }
    const QString &body() const { return m_text; }
    const QString &detail() const { return m_text; }
    // The JSON "message" text of a server refusal, read from its whole body
    // and capped only afterwards; none when the body named none.
    const std::optional<QString> &serviceMessage() const { return m_message; }

    // The text the program shows for this error.
    QString errorDescription() const;
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    APIError(Kind kind, int status, QString text);

    Kind m_kind;
    int m_status = 0;
    QString m_text;
    std::optional<QString> m_message;
    QByteArray m_utf8;
};

} // namespace orvella

/*
 * Builds each kind of API error through its own factory and words it for display, with one stored
 * text serving as a server refusal's body or a decoding failure's detail.
 */
#include "api/apierror.h"

using namespace Qt::StringLiterals;

namespace orvella {

APIError::APIError(Kind kind, int status, QString text)
    : m_kind(kind)
    , m_status(status)
    , m_text(std::move(text))
{
    // what() returns a pointer into these bytes, so they are made once, after the members
    // errorDescription() reads are set.
    m_utf8 = errorDescription().toUtf8();
}

APIError APIError::server(int status, QString body, std::optional<QString> message)
{
    APIError error(Kind::Server, status, std::move(body));
    // Set after the constructor has built the what() text, so the message does not appear there.
    error.m_message = std::move(message);
    return error;
}

APIError APIError::decoding(QString detail)
{
    return APIError(Kind::Decoding, 0, std::move(detail));
}

APIError APIError::notConfigured()
{
    return APIError(Kind::NotConfigured, 0, {});
}

APIError APIError::unauthorised()
{
    return APIError(Kind::Unauthorised, 0, {});
}

QString APIError::errorDescription() const
{
    switch (m_kind) {
    case Kind::Server:
        return u"Server error "_s + QString::number(m_status) + u": "_s + m_text;
    case Kind::Decoding:
        return u"Unexpected response: "_s + m_text;
    case Kind::NotConfigured:
        return u"No access token yet."_s;
    case Kind::Unauthorised:
        return u"That token was rejected. Generate a new connection on the website."_s;
    }
    return {};
}

} // namespace orvella

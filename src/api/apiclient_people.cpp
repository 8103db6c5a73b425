// People: the user's display name, the people the user is connected with,
// and the invitations that connect them. Every action is a POST to the one
// resource, named by its "action".

#include "api/apiclient.h"
#include "api/endpointrequest.h"
#include "model/cappedtext.h"
#include "model/peoplewords.h"

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

const QString peoplePath = u"api/people"_s;

struct RefusalBody
{
    QString message;
    std::optional<QString> reason {};

    static constexpr std::string_view wireName = "RefusalBody";
    static constexpr auto fields = std::tuple {
        field<SentenceText>("message", &RefusalBody::message),
        field<SentenceText>("reason", &RefusalBody::reason),
    };
};

struct NameReply
{
    std::optional<QString> display_name {};

    static constexpr std::string_view wireName = "Reply";
    static constexpr auto fields = std::tuple {field<NameText>("display_name", &NameReply::display_name)};
};

struct RemoveReply
{
    bool removed; // read, then not used

    static constexpr std::string_view wireName = "Reply";
    static constexpr auto fields = std::tuple {field("removed", &RemoveReply::removed)};
};

struct CancelReply
{
    bool cancelled; // read, then not used

    static constexpr std::string_view wireName = "Reply";
    static constexpr auto fields = std::tuple {field("cancelled", &CancelReply::cancelled)};
};

// The body of a 2xx reply. A 400 or 429 that says why in words is the
// service's refusal; any other answer maps as the frame maps it.
QByteArray peopleReply(const HttpResponse &response)
{
    endpoint::throwRefusal<RefusalBody>(
        response, [](const RefusalBody &body) { throw PeopleRefusal(body.message, body.reason); });
    return APIClient::bodyOfSuccess(response);
}

HttpRequest peopleRequest(const QUrl &baseURL, const QJsonObject &body)
{
    return endpoint::jsonRequest(baseURL, "POST", peoplePath, body);
}

QJsonObject peopleAction(const QString &name)
{
    return QJsonObject {{u"action"_s, name}};
}

QJsonObject peopleAction(const QString &name, const QString &key, const QString &value)
{
    return QJsonObject {{u"action"_s, name}, {key, value}};
}

// QUrl lowers the letters of a host, and the marker is exactly "i": the host
// is read from the link as it was written, when that is plain to see.
QString hostAsWritten(const QString &link, const QUrl &url)
{
    const qsizetype schemeEnd = link.indexOf(u"://"_s);
    if (schemeEnd < 0)
        return url.host();
    QStringView authority = QStringView(link).sliced(schemeEnd + 3);
    for (const QChar end : {u'/', u'?', u'#'}) {
        if (const qsizetype at = authority.indexOf(end); at >= 0)
            authority.truncate(at);
    }
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0)
        authority = authority.sliced(at + 1);
    if (const qsizetype colon = authority.lastIndexOf(u':'); colon >= 0 && !authority.contains(u']'))
        authority.truncate(colon);
    // Anything QUrl reads differently (escapes, brackets) goes by QUrl's reading.
    if (authority.compare(url.host(), Qt::CaseInsensitive) != 0)
        return url.host();
    return authority.toString();
}

} // namespace

PeopleRefusal::PeopleRefusal(QString message, std::optional<QString> reason)
    : m_message(std::move(message))
    , m_reason(std::move(reason))
    , m_utf8(m_message.toUtf8())
{
}

QString MintedInvite::url(const QString &origin) const
{
    return PeopleWords::inviteURL(origin, code);
}

QString MintedInvite::message(const QString &origin) const
{
    return PeopleWords::inviteMessage(url(origin));
}

std::optional<QString> InviteLook::refusal() const
{
    if (state == u"ok")
        return std::nullopt;
    if (state == u"own")
        return u"That is your own invitation — send it to someone else."_s;
    if (state == u"connected")
        return u"You are already connected."_s;
    if (state == u"used")
        return u"That invitation has already been used."_s;
    if (state == u"expired")
        return u"That invitation has expired. Ask them for a fresh one."_s;
    return u"That invitation is not one of ours."_s;
}

QCoro::Task<APIClient::PeopleSnapshot> APIClient::people()
{
    co_return co_await exchangeFor<PeopleSnapshot>(endpoint::request(m_baseURL, "GET", peoplePath),
                                                   peopleReply);
}

QCoro::Task<APIClient::MintedInvite> APIClient::mintInvite()
{
    co_return co_await exchangeFor<MintedInvite>(peopleRequest(m_baseURL, peopleAction(u"invite"_s)), peopleReply);
}

QCoro::Task<APIClient::Connected> APIClient::redeemInvite(QString code)
{
    HttpRequest request = peopleRequest(m_baseURL, peopleAction(u"redeem"_s, u"code"_s, code));
    co_return co_await exchangeFor<Connected>(std::move(request), peopleReply);
}

QCoro::Task<APIClient::PeopleProfile> APIClient::setDisplayName(QString name)
{
    HttpRequest request = peopleRequest(m_baseURL, peopleAction(u"name"_s, u"display_name"_s, name));
    const NameReply reply = co_await exchangeFor<NameReply>(std::move(request), peopleReply);
    co_return PeopleProfile {reply.display_name, QString(), !reply.display_name};
}

QCoro::Task<> APIClient::removePerson(QString id)
{
    HttpRequest request = peopleRequest(m_baseURL, peopleAction(u"remove"_s, u"id"_s, id));
    co_await exchangeFor<RemoveReply>(std::move(request), peopleReply);
}

QCoro::Task<> APIClient::cancelInvite(QString hash)
{
    HttpRequest request = peopleRequest(m_baseURL, peopleAction(u"cancel"_s, u"hash"_s, hash));
    co_await exchangeFor<CancelReply>(std::move(request), peopleReply);
}

QCoro::Task<APIClient::InviteLook> APIClient::lookUpInvite(QString code)
{
    HttpRequest request = peopleRequest(m_baseURL, peopleAction(u"look"_s, u"code"_s, code));
    co_return co_await exchangeFor<InviteLook>(std::move(request), peopleReply);
}

std::optional<QString> APIClient::inviteCode(const QString &link)
{
    // The host, then the first two path components (the root left out): a web
    // link ".../i/<code>" and an app link "<scheme>://i/<code>" both hold the
    // code right after an "i".
    const QUrl url(link);
    QStringList candidates;
    if (!url.host().isEmpty())
        candidates.append(hostAsWritten(link, url));
    const QStringList components = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    candidates.append(components.mid(0, 2));

    const qsizetype marker = candidates.indexOf(u"i"_s);
    if (marker < 0 || marker + 1 >= candidates.size())
        return std::nullopt;
    const QString code = candidates.at(marker + 1);
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

} // namespace orvella

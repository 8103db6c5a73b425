#include "app/account/authflow.h"

#include "api/apiclient.h"
#include "app/context/callbackrouter.h"
#include "api/httptransport.h"
#include "platform/linkopener.h"
#include "platform/spawn.h"

#include <QPointer>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// Far longer than any code the service mints, short enough to refuse junk.
constexpr qsizetype longestCode = 1024;

bool isCodeCharacter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' ||
        c == u'_';
}

} // namespace

QUrl signInStartURL(const QUrl &baseURL, const QString &provider, const QString &deviceName)
{
    QUrl url = APIClient::endpointURL(baseURL, u"auth/app/start"_s);
    // Written by hand: QUrlQuery would leave a "+" as it is, which a server
    // reading the query as a form takes for a space.
    const QByteArray query =
        "provider=" + QUrl::toPercentEncoding(provider) + "&name=" + QUrl::toPercentEncoding(deviceName);
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

SignInCallback readSignInCallback(const QUrl &url)
{
    if (!url.isValid() || url.scheme() != CallbackRouter::scheme)
        return {};
    const QUrlQuery query(url);
    const auto items = query.queryItems(QUrl::FullyDecoded);
    for (const auto &[name, value] : items) {
        if (name != u"code")
            continue;
        if (value.isEmpty())
            return {};
        const bool wellFormed =
            value.size() <= longestCode && std::all_of(value.cbegin(), value.cend(), isCodeCharacter);
        if (!wellFormed)
            return {SignInCallback::Kind::Malformed, {}};
        return {SignInCallback::Kind::Code, value};
    }
    return {};
}

AuthFlow::AuthFlow(CallbackRouter &callbacks, QUrl baseURL, Opener opener, QObject *parent)
    : QObject(parent)
    , m_baseURL(std::move(baseURL))
    , m_opener(std::move(opener))
    , m_deviceName(&localDeviceName)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { finish({}); });
    connect(&callbacks, &CallbackRouter::callbackReceived, this, &AuthFlow::receive);
}

// A flow that goes away owes nobody an answer: its owner went with it.
AuthFlow::~AuthFlow() = default;

AuthFlow::Opener AuthFlow::through(LinkOpener &links)
{
    return [&links](const QUrl &url, std::function<void()> failed) {
        return links.open(url, std::move(failed));
    };
}

void AuthFlow::begin(const QString &provider, Completion completion)
{
    if (isPending())
        finish({});
    ++m_generation;
    m_completion = std::move(completion);
    m_timer.start(m_timeout);
    spawn(this, openStartPage(m_generation, provider));
}

void AuthFlow::cancel()
{
    if (isPending())
        finish({});
}

QCoro::Task<> AuthFlow::openStartPage(quint64 generation, QString provider)
{
    const QPointer self(this);
    const QString name = co_await m_deviceName();
    if (!self || !isPending() || generation != m_generation)
        co_return;
    const QUrl page = signInStartURL(m_baseURL, provider, name);
    // The page ends in a code that is as good as the token: it follows the
    // token's own rule of where it may travel.
    if (!HttpTransport::maySendCredentials(page)) {
        finish({SignInCallback::Kind::Insecure, {}});
        co_return;
    }
    // Said as soon as it is known, not after the sign-in's long time-out.
    const auto noBrowser = [self, generation] {
        if (self && self->isPending() && generation == self->m_generation)
            self->finish({SignInCallback::Kind::NoBrowser, {}});
    };
    if (!m_opener(page, noBrowser))
        noBrowser();
}

void AuthFlow::receive(const QUrl &url)
{
    // Not asked for by a sign-in of ours: dropped without a word, the link included.
    if (!isPending())
        return;
    finish(readSignInCallback(url));
}

void AuthFlow::finish(const SignInCallback &result)
{
    m_timer.stop();
    // Cleared before the call: the completion may begin the next sign-in.
    const Completion completion = std::exchange(m_completion, {});
    if (completion)
        completion(result);
}

} // namespace orvella

/*
 * Maps the build's application id to an environment, and an environment to its origin and keyring
 * service. The three build settings must be defined or compiling stops, but an origin may be
 * blank. A blank one leads to the placeholder origin.
 */
#include "api/appenvironment.h"

#include <QLatin1StringView>

using namespace Qt::StringLiterals;

#ifndef ORVELLA_APP_ID
#error "ORVELLA_APP_ID must be set by the build"
#endif
#ifndef ORVELLA_PRODUCTION_ORIGIN
#error "ORVELLA_PRODUCTION_ORIGIN must be set by the build"
#endif
#ifndef ORVELLA_TEST_ORIGIN
#error "ORVELLA_TEST_ORIGIN must be set by the build"
#endif

namespace orvella {

namespace {

QUrl configuredOrigin(const char *setting)
{
    // Trimming comes first, so a setting of spaces alone counts as unset. A malformed origin gives
    // an invalid QUrl, not the placeholder.
    const QString text = QString::fromUtf8(setting).trimmed();
    if (text.isEmpty())
        return unresolvedBaseURL();
    return QUrl(text, QUrl::StrictMode);
}

} // namespace

std::optional<AppEnvironment> environmentForBundle(const std::optional<QString> &identifier)
{
    if (!identifier)
        return std::nullopt;
    for (const auto &[id, environment] : environmentIdentifiers) {
        if (*identifier == QLatin1StringView(id.data(), qsizetype(id.size())))
            return environment;
    }
    return std::nullopt;
}

std::optional<AppEnvironment> currentEnvironment()
{
    // Worked out on the first call and kept, as the id cannot change during a run.
    static const std::optional<AppEnvironment> current =
        environmentForBundle(QString::fromUtf8(ORVELLA_APP_ID));
    return current;
}

QUrl baseURL(AppEnvironment environment)
{
    switch (environment) {
    case AppEnvironment::Production:
        return configuredOrigin(ORVELLA_PRODUCTION_ORIGIN);
    case AppEnvironment::Test:
        return configuredOrigin(ORVELLA_TEST_ORIGIN);
    }
    return unresolvedBaseURL();
}

QString keychainService(AppEnvironment environment)
{
    // The token is kept under this name, so changing a string would leave tokens stored earlier
    // unfound.
    switch (environment) {
    case AppEnvironment::Production:
        return u"com.fenmoor.orvella"_s;
    case AppEnvironment::Test:
        return u"com.fenmoor.orvella.test"_s;
    }
    return {};
}

QUrl unresolvedBaseURL()
{
    return QUrl(u"https://service.orvella.invalid"_s);
}

} // namespace orvella
